// The screen blur behind popups: one snapshot per activation, the mode colours, the cameras it
// switches, the passes it runs, and what the offscreen frame shows while it is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Log.h"
#include "platform/render/RenderTexture.h"
#include "platform/runtime/Runtime.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Time.h"
#include "presentation/BlurBrightness.h"
#include "presentation/BlurScreen.h"
#include "presentation/BlurSystem.h"

namespace {

using namespace Tavvik;
using Engine::Color;
using Engine::GameObject;

// The sizes divide evenly by the stripe pattern and by two: 64 columns hold 16 stripes of four
// pixels, eight of each colour, and the half-size snapshot is 32 x 48.
constexpr int Width = 64, Height = 96;

// What Measure reads off a picture, on the 0 to 255 scale of its bytes. Comparing these averages
// lets a test allow for rounding in the blur where an exact pixel match would be too strict.
struct Stats {
    double meanR = 0, meanG = 0, meanB = 0;
    // The three channels are summed and the sum is divided by all pixels, so the first column
    // counts as zero. The sharp stripes give about 91: 15 edges a row, each a jump of 200 + 30 +
    // 160 = 390, over 64 pixels.
    double variation = 0; // mean step between horizontal neighbours
    // Zero for a grey picture and larger the more colourful it is, so a low value means grey. The
    // stripes give 180, the mean of 230 - 40 and 200 - 30.
    double greyness = 0;  // mean of max - min channel
    // The weights add up to 1, so a grey of value v has brightness v.
    double brightness() const { return 0.299 * meanR + 0.587 * meanG + 0.114 * meanB; }
};

// Expects tightly packed RGBA rows, four bytes a pixel, and leaves alpha out. Each pixel is
// divided by the pixel count as it is added, so the sums are already means when the loops end.
Stats Measure(const std::vector<std::uint8_t>& p_rgba, int p_width, int p_height) {
    Stats s;
    const double n = double(p_width) * p_height;
    for (int y = 0; y < p_height; ++y)
        for (int x = 0; x < p_width; ++x) {
            const std::uint8_t* p = &p_rgba[(size_t(y) * p_width + x) * 4];
            s.meanR += p[0] / n;
            s.meanG += p[1] / n;
            s.meanB += p[2] / n;
            s.greyness += (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]})) / n;
            // p[c - 4] is the same channel of the pixel to the left. Without the guard the first
            // column would be compared with the end of the row above, and the very first pixel
            // would read before the buffer.
            if (x > 0)
                for (int c = 0; c < 3; ++c)
                    s.variation += std::abs(int(p[c]) - int(p[c - 4])) / n;
        }
    return s;
}

class BlurTest : public ::testing::Test {
protected:
    // Graphics is brought up once for the whole suite at one fixed size, while SetUp builds new
    // scene objects for each test.
    static void SetUpTestSuite() { ASSERT_TRUE(Engine::Graphics::Init(true, Width, Height)); }
    static void TearDownTestSuite() { Engine::Graphics::Shutdown(); }

    // Builds the main camera with the effect on it, the stripes and the blur system, then runs one
    // frame so that a test starts from a scene already drawn without blur.
    void SetUp() override {
        Engine::Time::Reset();
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        eye->transform()->SetPosition({0, 0, -10});
        camera = eye->AddComponent<Engine::Camera>();
        // Half the view's height in world units, so two units span 96 rows. That is 48 pixels a
        // unit, the same scale MakeStripes gives its sprite; changing one without the other ends
        // the pixel-for-pixel match.
        camera->orthographicSize = 1.f;
        camera->backgroundColor = Color::black();
        effect = eye->AddComponent<BlurBrightness>();
        // The effect starts off, so a test that finds it on knows the blur call did it.
        effect->SetEnabled(false);
        scene = MakeStripes();
        system = GameObject::Create("BlurSystem")->AddComponent<BlurSystem>();
        Frame();
    }
    void TearDown() override { runtime.Clear(); }

    // Upright stripes four pixels wide, two colours, filling the frame pixel for pixel.
    Engine::SpriteRenderer* MakeStripes() {
        std::vector<std::uint8_t> rgba(size_t(Width) * Height * 4);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                std::uint8_t* p = &rgba[(size_t(y) * Width + x) * 4];
                // Columns 0 to 3 take the first colour, 4 to 7 the second, and column 8 starts the
                // pattern again.
                const bool first = (x / 4) % 2 == 0;
                p[0] = first ? 230 : 30;
                p[1] = first ? 60 : 90;
                p[2] = first ? 40 : 200;
                p[3] = 255;
            }
        auto texture = Engine::Texture::FromPixels(Width, Height, rgba.data());
        // Point filtering keeps the stripe edges hard; blended edges would lower the variation the
        // blur is compared with.
        texture->SetFilterMode(Engine::FilterMode::Point);
        auto* renderer = GameObject::Create("Stripes")->AddComponent<Engine::SpriteRenderer>();
        // The pivot in the middle puts the sprite's centre on the object's position, the origin,
        // where the camera looks. At 48 pixels a unit it is 2 units high, the height of the view.
        renderer->sprite = Engine::Sprite::Create(texture, {0, 0, float(Width), float(Height)},
                                                  {0.5f, 0.5f}, float(Height) / 2.f);
        return renderer;
    }

    // One frame of the game and its drawing; the frame's pixels.
    std::vector<std::uint8_t> Frame() {
        // The game step comes before the drawing, so a change made by a test is seen in the very
        // frame this returns.
        runtime.Frames(1, 1.f / 60.f);
        Engine::Graphics::RenderFrame();
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(Engine::Graphics::ReadFrame(rgba, w, h));
        return rgba;
    }
    // Runs a whole new frame to measure it, so the call also advances the game and can be the one
    // that takes the snapshot.
    Stats FrameStats() { return Measure(Frame(), Width, Height); }

    Engine::Runtime runtime;
    // These pointers own nothing. They point at components of scene objects and are good until the
    // object is destroyed or TearDown clears the runtime.
    Engine::Camera* camera = nullptr;
    BlurBrightness* effect = nullptr;
    BlurSystem* system = nullptr;
    Engine::SpriteRenderer* scene = nullptr;
};

// Asking for the blur only switches the effect on; the picture is made while the next frame is
// drawn, so the snapshot is still null between the two.
TEST_F(BlurTest, OneSnapshotPerActivationTakenOnTheNextFrame) {
    BlurSystem::BlurScreen(BlurMode::Normal);
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::Normal);
    EXPECT_TRUE(effect->enabled());
    EXPECT_EQ(effect->snapshot(), nullptr) << "nothing drawn yet";
    const auto first = Frame();
    EXPECT_EQ(effect->snapshotCount(), 1);
    ASSERT_NE(effect->snapshot(), nullptr);

    // A second popup asks again: same picture. What moves behind it is not seen.
    BlurSystem::BlurScreen(BlurMode::Normal);
    // A shift of 0.3 units is 14.4 pixels, no multiple of the 8-pixel pattern, so a new snapshot
    // would look different and the equal frame proves that the old one is shown.
    scene->transform()->SetPosition({0.3f, 0.f, 0.f});
    EXPECT_EQ(Frame(), first);
    Frame();
    EXPECT_EQ(effect->snapshotCount(), 1);

    // One stop ends it, and the scene is drawn again as it now is.
    BlurSystem::BlurStop();
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::NoBlur);
    EXPECT_FALSE(effect->enabled());
    EXPECT_EQ(effect->snapshot(), nullptr);
    // The sharp stripes measure about 91, far above this limit, even with a strip of the
    // background uncovered by the shift.
    EXPECT_GT(FrameStats().variation, 20.0);

    // Off and on again at once: a fresh snapshot, never the previous one.
    BlurSystem::BlurScreen(BlurMode::Normal);
    // The scene has stayed where it was moved to, so a reused first snapshot would show up as an
    // equal picture.
    const auto second = Frame();
    EXPECT_EQ(effect->snapshotCount(), 2);
    EXPECT_NE(second, first);
}

// The colours are checked right after the call and without a frame, so they must be written at
// activation and not while drawing.
TEST_F(BlurTest, EachModeWritesItsColoursIntoTheEffect) {
    struct Case {
        BlurMode mode;
        Color multiply;
        float desaturate;
    };
    const Case cases[] = {{BlurMode::Normal, {1, 1, 1, 1}, 0.f},
                          {BlurMode::Dark, {0.85f, 0.85f, 0.85f, 0.85f}, 0.f},
                          {BlurMode::Desaturate, {0.9f, 0.9f, 0.9f, 0.9f}, 1.f}};
    for (const Case& c : cases) {
        // White is put in beforehand so that finding black afterwards proves the mode wrote it.
        effect->m_addColor = Color::white();
        BlurSystem::BlurScreen(c.mode);
        EXPECT_EQ(effect->m_multiplyColor, c.multiply);
        EXPECT_EQ(effect->m_desaturate, c.desaturate);
        EXPECT_EQ(effect->m_addColor, Color::black());
        // Stopping here makes the next case a new activation instead of a change of mode under a
        // running blur.
        BlurSystem::BlurStop();
    }
}

// The mode and the effect's colours change at once, but the shown picture was tinted when it was
// made, so the frame stays identical until a stop and a new start.
TEST_F(BlurTest, DarkWhileNormalShowsKeepsTheOldSnapshot) {
    BlurSystem::BlurScreen(BlurMode::Normal);
    const auto normal = Frame();
    BlurSystem::BlurScreen(BlurMode::Dark);
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::Dark);
    EXPECT_EQ(effect->m_multiplyColor, Color(0.85f, 0.85f, 0.85f, 0.85f));
    EXPECT_EQ(Frame(), normal) << "the colours apply from the next snapshot";
    EXPECT_EQ(effect->snapshotCount(), 1);
}

TEST_F(BlurTest, NoBlurStopsAndWithoutASystemNothingHappens) {
    BlurSystem::BlurScreen(BlurMode::Normal);
    Frame();
    // Asking for NoBlur has the same result as BlurStop: the effect goes off and the mode is
    // reset.
    BlurSystem::BlurScreen(BlurMode::NoBlur);
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::NoBlur);
    EXPECT_FALSE(effect->enabled());

    // Destroyed at once and not at the end of a frame, because the next line already expects no
    // instance. From here the static calls have no system to work on and must leave the effect
    // alone.
    Engine::DestroyImmediate(system->gameObject());
    ASSERT_EQ(BlurSystem::Instance(), nullptr);
    BlurSystem::BlurScreen(BlurMode::Dark);
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::NoBlur);
    EXPECT_FALSE(effect->enabled());
    BlurSystem::BlurStop();
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::NoBlur);
}

TEST_F(BlurTest, OtherCamerasAreOffWhileTheBlurShowsAndTheMainCameraDrawsNothing) {
    auto* overlay = GameObject::Create("Overlay Camera")->AddComponent<Engine::Camera>();
    overlay->depth = 1.f;
    // An unusual mask and clear setting, so that getting exactly these back after the stop shows
    // they were remembered and not replaced by fixed values.
    camera->cullingMask = Engine::LayerMask(0b1011);
    camera->clearFlags = Engine::CameraClearFlags::Depth;
    BlurSystem::BlurScreen(BlurMode::Normal);
    EXPECT_FALSE(overlay->enabled());
    ASSERT_EQ(system->otherCameras().size(), 1u);
    EXPECT_TRUE(camera->enabled());
    // The scene still has to be drawn for the snapshot in this frame, so the emptied mask is
    // checked after it.
    Frame();
    EXPECT_EQ(camera->cullingMask.value, 0);
    EXPECT_EQ(camera->clearFlags, Engine::CameraClearFlags::SolidColor);

    BlurSystem::BlurStop();
    EXPECT_TRUE(overlay->enabled());
    EXPECT_EQ(camera->cullingMask.value, 0b1011);
    EXPECT_EQ(camera->clearFlags, Engine::CameraClearFlags::Depth);
}

// A screen that changes the mode while the blur shows (a popup over the game-over screen) must
// not lose the cameras the first mode switched off.
TEST_F(BlurTest, ChangingTheModeWhileBlurredKeepsEveryOtherCameraForTheStop) {
    auto* overlay = GameObject::Create("Overlay Camera")->AddComponent<Engine::Camera>();
    auto* sky = GameObject::Create("Sky Camera")->AddComponent<Engine::Camera>();
    BlurSystem::BlurScreen(BlurMode::Normal);
    // Both other cameras are already off at this point, so a list built anew from the enabled
    // cameras would be empty and the stop would have nothing to switch back on.
    BlurSystem::BlurScreen(BlurMode::Dark);
    BlurSystem::BlurScreen(BlurMode::Desaturate);
    Frame();
    EXPECT_FALSE(overlay->enabled());
    EXPECT_FALSE(sky->enabled());
    BlurSystem::BlurStop();
    EXPECT_TRUE(overlay->enabled());
    EXPECT_TRUE(sky->enabled());
    EXPECT_TRUE(camera->enabled());
    // The list is emptied by the stop, so a later blur does not carry over cameras from this one.
    EXPECT_TRUE(system->otherCameras().empty());
}

// Each entry is a shader pass and its spread. Pass 0 shrinks the picture, then each iteration adds
// a vertical and a horizontal pass and widens the spread by 1: two iterations give 1 + 2 * 2 = 5
// passes with spreads 1.5 and 2.5. The Sgx type runs the same sequence with passes 3 and 4 in
// place of 1 and 2.
TEST_F(BlurTest, PassesRunDownsampleThenVerticalAndHorizontalPairsWithAWideningSpread) {
    struct Case {
        int iterations;
        BlurType type;
        std::vector<std::pair<int, float>> passes;
    };
    const Case cases[] = {
        {2, BlurType::StandardGauss, {{0, 1.5f}, {1, 1.5f}, {2, 1.5f}, {1, 2.5f}, {2, 2.5f}}},
        {2, BlurType::SgxGauss, {{0, 1.5f}, {3, 1.5f}, {4, 1.5f}, {3, 2.5f}, {4, 2.5f}}},
        {0, BlurType::StandardGauss, {{0, 1.5f}}},
    };
    for (const Case& c : cases) {
        effect->m_blurIterations = c.iterations;
        effect->m_blurType = c.type;
        BlurSystem::BlurScreen(BlurMode::Normal);
        Frame();
        EXPECT_EQ(effect->lastPasses(), c.passes) << "iterations " << c.iterations;
        ASSERT_NE(effect->snapshot(), nullptr);
        // The half size comes from the shrinking pass alone, so it also holds for zero iterations.
        EXPECT_EQ(effect->snapshot()->width(), Width / 2);
        EXPECT_EQ(effect->snapshot()->height(), Height / 2);
        BlurSystem::BlurStop();
    }
}

TEST_F(BlurTest, AFullSizePictureGivesAHalfSizeSnapshot) {
    auto source = Engine::RenderTexture::Create(1080, 1920);
    source->Clear(Color::gray());
    auto destination = Engine::RenderTexture::Create(1080, 1920);
    effect->SetEnabled(true);
    // Called directly with its own textures, without the camera or the blur system, because the
    // suite's frame is only 64 x 96.
    effect->OnRenderImage(*source, *destination);
    ASSERT_NE(effect->snapshot(), nullptr);
    EXPECT_EQ(effect->snapshot()->width(), 540);
    EXPECT_EQ(effect->snapshot()->height(), 960);
}

TEST_F(BlurTest, TheSnapshotIsSmootherAndTheModesTintIt) {
    // The sharp frame has to be measured before the blur starts, since afterwards the snapshot is
    // what a frame shows.
    const Stats sharp = FrameStats();
    BlurSystem::BlurScreen(BlurMode::Normal);
    const Stats normal = FrameStats();
    EXPECT_LT(normal.variation, 0.25 * sharp.variation);
    // The stripes have a mean brightness of about 96.6, from 108.6 and 84.6, and averaging
    // neighbours leaves that mean alone.
    EXPECT_NEAR(normal.brightness(), sharp.brightness(), 3.0) << "a blur keeps the light";
    BlurSystem::BlurStop();

    BlurSystem::BlurScreen(BlurMode::Dark);
    const Stats dark = FrameStats();
    // With 96.6 for the normal blur this expects about 82.1; the margin takes up the rounding of
    // the passes.
    EXPECT_NEAR(dark.brightness(), 0.85 * normal.brightness(), 2.0);
    BlurSystem::BlurStop();

    BlurSystem::BlurScreen(BlurMode::Desaturate);
    const Stats grey = FrameStats();
    EXPECT_LT(grey.greyness, 2.0);
    // Stripes blurred into each other tend towards their mean colour (130, 75, 120), whose
    // channels still lie 55 apart. The low value above therefore comes from the desaturation and
    // not from the blur.
    EXPECT_GT(normal.greyness, 40.0);
    EXPECT_NEAR(grey.brightness(), 0.9 * normal.brightness(), 3.0);
}

TEST_F(BlurTest, ShrinkingAveragesAndTints) {
    // Four pixels into one: (100, 0, 0), (0, 200, 0), (0, 0, 40), (60, 60, 60) average to
    // (40, 65, 25).
    const std::uint8_t source[16] = {100, 0, 0,  255, 0,  200, 0,  255,
                                     0,   0, 40, 255, 60, 60,  60, 255};
    struct Case {
        Color multiply;
        float desaturate;
        int r, g, b;
    };
    // Grey is the weighted sum of the averaged channels: 11.96 + 38.16 + 2.85 = 52.97, rounded to
    // 53 in all three.
    const float grey = 0.299f * 40 + 0.587f * 65 + 0.114f * 25;
    // The half tint turns (40, 65, 25) into (20, 32.5, 12.5). Expecting 33 and 13 with a margin of
    // 1 accepts rounding either way.
    const Case cases[] = {{{1, 1, 1, 1}, 0.f, 40, 65, 25},
                          {{0.5f, 0.5f, 0.5f, 0.5f}, 0.f, 20, 33, 13},
                          {{1, 1, 1, 1},
                           1.f,
                           int(std::lround(grey)),
                           int(std::lround(grey)),
                           int(std::lround(grey))}};
    for (const Case& c : cases) {
        Engine::Material material;
        material.SetColor(BlurBrightness::MultiplyColor, c.multiply);
        material.SetColor(BlurBrightness::AddColor, Color::black());
        material.SetFloat(BlurBrightness::Desaturate, c.desaturate);
        std::uint8_t out[4] = {};
        // Runs the shrinking pass by itself on plain bytes, two by two pixels into one, with no
        // camera or frame involved.
        BlurShader::RunPass(source, 2, 2, out, 1, 1, material, 0);
        EXPECT_NEAR(out[0], c.r, 1);
        EXPECT_NEAR(out[1], c.g, 1);
        EXPECT_NEAR(out[2], c.b, 1);
        // Multiplying by 0.5 halves the alpha too; adding black with full alpha brings it back to
        // 255.
        EXPECT_EQ(out[3], 255) << "the opaque black added keeps the picture opaque";
    }
}

// The call switches the effect on as usual; by the end of the next frame it has found the shader
// unusable, logged why and switched itself off, and that same frame must equal the sharp one byte
// for byte.
TEST_F(BlurTest, AMissingOrUnknownShaderSwitchesTheEffectOffAndThePicturePassesUnblurred) {
    const auto sharp = Frame();
    struct Case {
        std::string shader, message;
    };
    const Case cases[] = {
        {"", "Missing shader in Main Camera"},
        {"Nope/Blur",
         "The shader Nope/Blur on effect Main Camera is not supported on this platform!"}};
    for (const Case& c : cases) {
        // A new capture for each case, so a message logged by the first cannot satisfy the second.
        Engine::LogCapture log;
        effect->m_blurShader = c.shader;
        BlurSystem::BlurScreen(BlurMode::Normal);
        EXPECT_EQ(Frame(), sharp) << c.shader;
        EXPECT_TRUE(log.Contains(c.message)) << c.shader;
        EXPECT_TRUE(
            log.Contains("The image effect Main Camera has been disabled as it's not supported "
                         "on the current platform."));
        EXPECT_FALSE(effect->enabled());
        EXPECT_FALSE(effect->isSupported());
        BlurSystem::BlurStop();
    }
}

// BlurScreen switches the effect it refers to directly, with no part played by BlurSystem or its
// modes.
TEST_F(BlurTest, BlurScreenSwitchesItsEffect) {
    BlurScreen::Activate(true); // no instance: nothing to switch
    auto* screen = GameObject::Create("BlurScreen")->AddComponent<BlurScreen>();
    screen->m_blur.Reset(effect);
    BlurScreen::Activate(true);
    EXPECT_TRUE(effect->enabled());
    BlurScreen::Activate(false);
    EXPECT_FALSE(effect->enabled());
}

} // namespace
