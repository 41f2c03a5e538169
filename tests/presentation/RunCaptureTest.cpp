// The run's capture for the game-over preview, in the loaded game scene with every frame drawn:
// the main camera's picture of the kept square without the interface, pixel for pixel, on a
// phone-sized screen and on a tall one (captured at half size), and still the moment it was
// taken when the preview asks for it frames later.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "presentation/ScreenshotSystem.h"
#include "run/GameplayController.h"
#include "support/HoldHeight.h"
#include "support/ScreensFixture.h"

namespace ScreensTest {
namespace {

using Engine::Camera;
using Engine::Graphics;

constexpr std::uint32_t Magenta = 0xFF00FFFFu;

enum class Over { Interface, WorldOnUILayer };

struct CaptureCase {
    int width, height;
    Over over; // what sits over the flock in the frame
    const char* what;
};

class RunCaptureTest : public Fixture {
protected:
    void TearDown() override {
        runtime.RemoveSystem(Graphics::system());
        Fixture::TearDown();
    }
    // The game scene drawn every frame, a run started with a tap and flown for a second.
    void LoadRun(int p_width, int p_height) {
        runtime.Clear();
        ASSERT_TRUE(Graphics::Init(true, p_width, p_height));
        runtime.AddSystem(Graphics::system());
        Game::User() = UserData();
        runtime.LoadSceneImmediate("SceneGame");
        Frames(30);
        Tap(Graphics::gameArea().center());
        ASSERT_TRUE(GameController::IsStarted());
        Fly(1.f);
    }
    void Fly(float p_seconds) {
        TestSupport::HoldHeight(0.f, p_seconds, [this] { Frames(1); });
    }
    // A magenta picture over the flock: a screen-filling image of the interface, or a sprite at
    // the flock on the "UI" layer, which the main camera draws with the world.
    static void CoverTheFlock(Over p_over) {
        if (p_over == Over::Interface) {
            GameObject* canvas = GameObject::Create("Cover");
            canvas->AddComponent<Engine::Canvas>()->sortingOrder = 100;
            canvas->AddComponent<Engine::CanvasScaler>();
            GameObject* image = GameObject::Create("Magenta", canvas->transform());
            auto* rect = image->AddComponent<Engine::RectTransform>();
            rect->anchorMin = {0.f, 0.f};
            rect->anchorMax = {1.f, 1.f};
            rect->sizeDelta = {0.f, 0.f};
            image->AddComponent<Engine::Image>()->color = {1.f, 0.f, 1.f, 1.f};
            return;
        }
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < 4 * 4; ++i)
            rgba.insert(rgba.end(), {255, 0, 255, 255});
        auto texture = Engine::Texture::FromPixels(4, 4, rgba.data());
        GameObject* sign = GameObject::Create("Sign");
        sign->layer = Engine::Layers::NameToLayer("UI");
        sign->transform()->SetPosition(GameplayController::PlayerPosition());
        auto* renderer = sign->AddComponent<Engine::SpriteRenderer>();
        renderer->sprite = Engine::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f}, 2.f);
        renderer->sortingOrder = 1000;
    }
    // One frame that takes a capture, then no more captures.
    static void CaptureNextFrame(RunCaptureTest& p_test) {
        Tavvik::ScreenshotSystem* system = Tavvik::ScreenshotSystem::Instance();
        ASSERT_NE(system, nullptr);
        system->m_frequency = 0.f;
        p_test.Frames(1);
        system->m_frequency = 1e9f;
    }
    // The main camera drawn whole into a picture of the capture's size without the "UI" layer,
    // and the square around the flock cut out of it: RGBA, rows from the top.
    static std::vector<std::uint32_t> CameraSquare() {
        Camera* camera = Camera::main();
        const int width = Tavvik::ScreenshotSystem::Width();
        const int height = Tavvik::ScreenshotSystem::Height();
        const int side = Tavvik::ScreenshotSystem::Side();
        Engine::Vector3 flock = camera->WorldToScreenPoint(GameplayController::PlayerPosition());
        if (width != Graphics::width()) // a tall screen: half size
            flock = flock * 0.5f;
        const Engine::Vector2 origin =
            Tavvik::ScreenshotSystem::CaptureOrigin(width, height, {flock.x, flock.y});
        auto whole = Engine::RenderTexture::Create(width, height);
        const Engine::LayerMask mask = camera->cullingMask;
        camera->cullingMask =
            Engine::LayerMask{mask.value & ~(1 << Engine::Layers::NameToLayer("UI"))};
        camera->targetTexture = whole;
        camera->Render();
        camera->targetTexture = nullptr;
        camera->cullingMask = mask;
        std::vector<std::uint8_t> all;
        EXPECT_TRUE(whole->ReadPixels(all));
        std::vector<std::uint32_t> square;
        const int top = height - int(origin.y) - side;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::uint8_t* p = &all[(size_t(top + y) * width + int(origin.x) + x) * 4];
                square.push_back((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                 (std::uint32_t(p[2]) << 8) | 255u);
            }
        return square;
    }
    // The frame's pixel where the flock is.
    static std::uint32_t FrameAtTheFlock() {
        std::vector<std::uint8_t> frame;
        int w = 0, h = 0;
        EXPECT_TRUE(Graphics::ReadFrame(frame, w, h));
        const Engine::Vector3 at =
            Camera::main()->WorldToScreenPoint(GameplayController::PlayerPosition());
        const std::uint8_t* p = &frame[(size_t(h - 1 - int(at.y)) * w + int(at.x)) * 4];
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
               (std::uint32_t(p[2]) << 8) | 255u;
    }
};

TEST_F(RunCaptureTest, TheCaptureIsTheCamerasSquareWithoutTheInterfaceAsItWasTaken) {
    const CaptureCase cases[] = {
        {540, 960, Over::Interface, "the interface over the flock"},
        {540, 960, Over::WorldOnUILayer, "a sprite on the UI layer over the flock"},
        {1080, 2340, Over::Interface, "a tall screen, captured at half size"},
    };
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoadRun(c.width, c.height);
        ASSERT_FALSE(GameController::IsGameOver());
        CoverTheFlock(c.over);
        CaptureNextFrame(*this);
        EXPECT_EQ(FrameAtTheFlock(), Magenta) << "the frame shows the cover over the flock";
        const std::vector<std::uint32_t> expected = CameraSquare();
        Fly(0.5f); // the preview reads the capture later, when the view has moved on
        auto sprite = Tavvik::ScreenshotSystem::GetSprite();
        ASSERT_NE(sprite, nullptr);
        const int side = Tavvik::ScreenshotSystem::Side();
        ASSERT_EQ(sprite->texture->width(), side);
        int differ = 0, magenta = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::uint32_t pixel = sprite->texture->GetPixelRGBA(x, y);
                differ += pixel != expected[size_t(y) * side + x];
                magenta += pixel == Magenta;
            }
        EXPECT_EQ(differ, 0) << "of " << side * side << " pixels";
        EXPECT_EQ(magenta, 0) << "the cover is not in the capture";
    }
}

} // namespace
} // namespace ScreensTest
