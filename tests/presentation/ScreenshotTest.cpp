// The pictures for sharing: the capture sizes and squares on every screen shape, the composition
// rendered into the share file, and a share file that cannot be written.
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/NotificationSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "presentation/ScreenshotSystem.h"
#include "support/PngPicture.h"

namespace {

namespace fs = std::filesystem;
using Engine::GameObject;
using Engine::Vector2;
using Tavvik::ScreenshotSystem;

class ScreenshotTest : public ::testing::Test {
protected:
    // The scene objects go before the graphics they draw with. One test also calls this by hand,
    // so it has to bear running twice.
    void TearDown() override {
        runtime.Clear();
        Engine::Graphics::Shutdown();
    }
    // A screen of p_width x p_height with a camera and the screenshot system started on it.
    void Open(int p_width, int p_height) {
        // The order matters: graphics and the data path must be in place before the screenshot
        // system is created. The temporary folder keeps the share file out of the real data, and
        // the one frame lets the new objects start.
        Engine::Time::Reset();
        ASSERT_TRUE(Engine::Graphics::Init(true, p_width, p_height));
        Engine::Application::SetPersistentDataPath(folder.string());
        GameObject* camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        // The red of 0.2 is 51 as a byte, the value the size test looks for in its capture.
        camera->AddComponent<Engine::Camera>()->backgroundColor = {0.2f, 0.6f, 0.9f, 1.f};
        system = GameObject::Create("ScreenshotSystem")->AddComponent<ScreenshotSystem>();
        runtime.Frames(1);
    }
    // A composition: a camera of its own that sees a solid colour.
    GameObject* Composition(Engine::Color p_color) {
        // Placed 500 units up, away from the scene around the origin, so its picture is nothing
        // but its background colour.
        GameObject* root = GameObject::Create("Share");
        root->transform()->SetPosition({0, 500, -10});
        auto* camera = root->AddComponent<Engine::Camera>();
        camera->backgroundColor = p_color;
        return root;
    }

    Engine::Runtime runtime;
    ScreenshotSystem* system = nullptr;
    TestSupport::TempFolder folder{"shot"};
};

// A screen and what it should give: the size of the captured picture and the side of the square
// kept from it.
struct SizeCase {
    int screenWidth, screenHeight;
    int width, height, side;
};

TEST_F(ScreenshotTest, CapturesAreHalfSizeOnTallScreensAndSquaresOfTheNarrowerSide) {
    // The side is the smaller of width and height. In the landscape window the picture is as high
    // as the window, 540, and 405 wide, so the side is 405 and not 540.
    const SizeCase cases[] = {
        {1080, 2340, 540, 1170, 540},   // taller than 2000: half size
        {1080, 1920, 1080, 1920, 1080}, // full size
        {960, 540, 405, 540, 405},      // a landscape window: the portrait game area's picture
    };
    for (const SizeCase& c : cases) {
        Open(c.screenWidth, c.screenHeight);
        EXPECT_EQ(ScreenshotSystem::Width(), c.width) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(ScreenshotSystem::Height(), c.height);
        EXPECT_EQ(ScreenshotSystem::Side(), c.side);
        EXPECT_EQ(ScreenshotSystem::GetSprite(), nullptr) << "nothing captured yet";
        ScreenshotSystem::CaptureScreenshot();
        auto sprite = ScreenshotSystem::GetSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->rect.width, float(c.side));
        EXPECT_EQ(sprite->rect.height, float(c.side));
        EXPECT_EQ(sprite->pivot, (Vector2{0.f, 0.f}));
        const std::uint32_t pixel = sprite->texture->GetPixelRGBA(c.side / 2, c.side / 2);
        // GetPixelRGBA packs red into the top byte and alpha into the lowest, so the shift leaves
        // red alone: 0.2 * 255 = 51.
        EXPECT_EQ(pixel >> 24, 51u) << "the camera's picture, not an empty square";
        EXPECT_EQ(pixel & 0xFF, 255u);
        // Takes the screen down by hand, because the next case opens graphics again at another
        // size.
        TearDown();
    }
}

// Guards the shortcut of drawing just the kept square: it must match, pixel for pixel, the same
// area cut from a full drawing by the same camera.
TEST_F(ScreenshotTest, ARunCaptureIsTheSquareOfTheWholePictureItDrawsOnly) {
    Open(540, 960);
    // A picture with something in every part: diagonal colour ramps over the whole view.
    constexpr int W = 90, H = 160;
    std::vector<std::uint8_t> rgba(size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::uint8_t* p = &rgba[(size_t(y) * W + x) * 4];
            // The sums pass 255 and wrap around, for example 2 * 89 + 159 = 337 becomes 81. The
            // jumps do no harm, as the picture only has to differ from place to place so that a
            // shifted square is noticed.
            p[0] = std::uint8_t(x * 2 + y);
            p[1] = std::uint8_t(y * 3);
            p[2] = std::uint8_t(255 - x);
            // Every seventh diagonal is half transparent, so the comparison also covers blending
            // with the background.
            p[3] = std::uint8_t((x + y) % 7 == 0 ? 120 : 255);
        }
    auto texture = Engine::Texture::FromPixels(W, H, rgba.data());
    auto* renderer = GameObject::Create("Ramps")->AddComponent<Engine::SpriteRenderer>();
    renderer->sprite =
        Engine::Sprite::Create(texture, {0, 0, float(W), float(H)}, {0.5f, 0.5f}, float(H) / 9.f);
    runtime.Frames(1);
    ScreenshotSystem::CaptureScreenshot();
    auto sprite = ScreenshotSystem::GetSprite();
    ASSERT_NE(sprite, nullptr);
    // The same camera drawn whole, and the square the capture keeps (the flock at the origin, in
    // the middle of the picture) cut out of it.
    auto whole = Engine::RenderTexture::Create(540, 960);
    Engine::Camera* camera = Engine::Camera::main();
    camera->targetTexture = whole;
    camera->Render();
    // Unset again so that the camera goes back to drawing the screen.
    camera->targetTexture = nullptr;
    std::vector<std::uint8_t> all;
    ASSERT_TRUE(whole->ReadPixels(all));
    // Rows 210 to 749 of 960 are kept. The square is as wide as the picture, so the columns need
    // no offset.
    const int side = ScreenshotSystem::Side(), top = (960 - side) / 2;
    int differ = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::uint8_t* p = &all[(size_t(top + y) * 540 + x) * 4];
            // Alpha is fixed at 255 here, so the test also demands an opaque capture where the
            // ramps are half transparent.
            const std::uint32_t expected = (std::uint32_t(p[0]) << 24) |
                                           (std::uint32_t(p[1]) << 16) |
                                           (std::uint32_t(p[2]) << 8) | 255u;
            // Counts the differing pixels and checks once at the end, which gives one failure with
            // a number instead of one for each pixel.
            differ += sprite->texture->GetPixelRGBA(x, y) != expected;
        }
    EXPECT_EQ(differ, 0);
}

struct OriginCase {
    int width, height;
    Vector2 flock;
    Vector2 origin;
    const char* what;
};

TEST_F(ScreenshotTest, TheSquareFollowsTheFlockAndStaysInsideThePicture) {
    // The square is centred on the flock and then held inside the picture. At 540 x 1170 the side
    // is 540: a flock at 1000 gives 1000 - 270 = 730, cut to the largest origin 1170 - 540 = 630,
    // while one at 600 gives 330. In landscape the same is done across: 1200 - 540 = 660, and at
    // most 1920 - 1080 = 840.
    const OriginCase cases[] = {
        {540, 1170, {270, 1000}, {0, 630}, "near the top: the topmost square"},
        {540, 1170, {270, 100}, {0, 0}, "near the bottom: the bottommost square"},
        {540, 1170, {270, 600}, {0, 330}, "in between: centred on the flock"},
        {540, 1170, {270, 1500}, {0, 630}, "above the picture"},
        {540, 1170, {270, -300}, {0, 0}, "below the picture"},
        {1920, 1080, {400, 540}, {0, 0}, "landscape: the square is the full height"},
        {1920, 1080, {1200, 540}, {660, 0}, "landscape: around the flock across"},
        {1920, 1080, {1900, 540}, {840, 0}, "landscape: kept inside on the right"},
    };
    for (const OriginCase& c : cases) {
        Vector2 origin = ScreenshotSystem::CaptureOrigin(c.width, c.height, c.flock);
        EXPECT_EQ(origin, c.origin) << c.what;
    }
    // A composition has no flock to follow, so its square sits in the middle: (1170 - 540) / 2 =
    // 315 and (1920 - 1080) / 2 = 420.
    EXPECT_EQ(ScreenshotSystem::CompositionOrigin(540, 1170), (Vector2{0, 315}));
    EXPECT_EQ(ScreenshotSystem::CompositionOrigin(1920, 1080), (Vector2{420, 0}));
}

TEST_F(ScreenshotTest, ACompositionIsRenderedIntoTheShareFileTwoFramesLaterAndDestroyed) {
    Open(540, 960);
    // The reference turns false once the object is destroyed, so the test can watch for that
    // without touching a dead object.
    Engine::Ref<GameObject> composition(Composition({1.f, 0.f, 0.f, 1.f}));
    int calls = 0;
    bool written = false;
    ScreenshotSystem::CaptureScreenshot(composition.Get(), [&](bool p_written) {
        ++calls;
        written = p_written;
    });
    EXPECT_TRUE(ScreenshotSystem::Busy());
    EXPECT_FALSE(composition->GetComponent<Engine::Camera>()->targetTexture == nullptr)
        << "it never draws onto the screen";
    // The callback must not come after a single frame; the two further frames are enough for the
    // picture, the file and the destruction.
    runtime.Frames(1);
    EXPECT_EQ(calls, 0);
    runtime.Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(written);
    EXPECT_FALSE(composition) << "the composition is destroyed after its picture";
    EXPECT_FALSE(ScreenshotSystem::Busy());
    TestSupport::PngPicture png(ScreenshotSystem::FilePath());
    ASSERT_TRUE(png);
    EXPECT_EQ(png.width(), 540);
    EXPECT_EQ(png.height(), 540);
    EXPECT_EQ(png.Bytes(270, 270)[0], 255);
    EXPECT_EQ(png.Bytes(270, 270)[1], 0);
    // The file is written under a temporary name first, and nothing may be left under that name
    // after a success.
    EXPECT_FALSE(fs::exists(Engine::AtomicFile::TemporaryName(ScreenshotSystem::FilePath())));
}

TEST_F(ScreenshotTest, AShareFileThatCannotBeWrittenIsReportedAndTheCompositionStillGoes) {
    Open(540, 960);
    std::ofstream(ScreenshotSystem::FilePath()) << "the picture of an earlier run";
    // A folder that is not empty now stands where the temporary file should go, so it can neither
    // be opened for writing nor simply removed.
    fs::create_directories(Engine::AtomicFile::TemporaryName(ScreenshotSystem::FilePath()) +
                           "/in-the-way");
    Engine::LogCapture log;
    Engine::Ref<GameObject> composition(Composition({0.f, 1.f, 0.f, 1.f}));
    int calls = 0;
    // Starts as true so that the false checked below must have come from the callback.
    bool written = true;
    ScreenshotSystem::CaptureScreenshot(composition.Get(), [&](bool p_written) {
        ++calls;
        written = p_written;
    });
    runtime.Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(written);
    EXPECT_FALSE(composition);
    EXPECT_TRUE(log.Contains("share picture could not be written"));
    std::ifstream old(ScreenshotSystem::FilePath());
    std::string text((std::istreambuf_iterator<char>(old)), {});
    EXPECT_EQ(text, "the picture of an earlier run") << "the older picture is left as it was";
}

TEST_F(ScreenshotTest, WithoutASystemTheCompositionGoesAndNothingIsWritten) {
    Open(540, 960);
    // The frame after this lets the destruction happen, so the capture below finds no system.
    Engine::Destroy(system->gameObject());
    runtime.Frames(1);
    Engine::Ref<GameObject> composition(Composition({0.f, 0.f, 1.f, 1.f}));
    // Both start at the opposite of what is expected. The caller must be told of the failure even
    // with no system, or it would wait for an answer that never comes.
    bool called = false, written = true;
    ScreenshotSystem::CaptureScreenshot(composition.Get(), [&](bool p_written) {
        called = true;
        written = p_written;
    });
    runtime.Frames(1);
    EXPECT_TRUE(called);
    EXPECT_FALSE(written);
    EXPECT_FALSE(composition);
}

} // namespace
