// The game's own sky drawn offscreen: at a given clock the sky shows the day's gradient colours,
// rain greys it, and the scenery darkens at night.
#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "SkyFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/data/Instantiate.h"

namespace SkyTest {
namespace {

struct Pixel {
    float r, g, b;
};

class SkyPixelTest : public SkyFixture {
protected:
    static constexpr int Width = 90, Height = 160;
    static void SetUpTestSuite() { ASSERT_TRUE(Engine::Graphics::Init(true, Width, Height)); }
    static void TearDownTestSuite() { Engine::Graphics::Shutdown(); }

    // The sky of a game scene at the clock that the play time gives, with the things that drift
    // across it (clouds, stars, sun, moon, rain) put away.
    void Show(int p_playTime) {
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        eye->transform()->SetPosition({0.9f, 0.f, -10.f});
        eye->AddComponent<Engine::Camera>()->orthographicSize = 5.f;
        Game::User().m_playTime = p_playTime;
        GameObject* background = Engine::Instantiate("Background");
        for (const char* path : {"Clouds", "Sky/Stars", "Sky/Sun", "Sky/Moon", "Rain", "RainFar"})
            background->transform()->Find(path)->gameObject()->SetActive(false);
        Frames(2);
        Engine::Graphics::RenderFrame();
        int w = 0, h = 0;
        ASSERT_TRUE(Engine::Graphics::ReadFrame(_pixels, w, h));
        ASSERT_EQ(w, Width);
    }
    // x from the left, y from the top, in 0..255.
    Pixel At(int p_x, int p_y) const {
        const size_t i = (static_cast<size_t>(p_y) * Width + p_x) * 4;
        return {float(_pixels[i]), float(_pixels[i + 1]), float(_pixels[i + 2])};
    }
    // The world height at the centre of a pixel row (the camera sees -5 .. 5).
    static float RowHeight(int p_row) { return 5.f - (float(p_row) + 0.5f) * 10.f / Height; }
    static Pixel Mix(Pixel p_a, Pixel p_b, float p_t) {
        return {p_a.r + (p_b.r - p_a.r) * p_t, p_a.g + (p_b.g - p_a.g) * p_t,
                p_a.b + (p_b.b - p_a.b) * p_t};
    }
    static ::testing::AssertionResult Near(Pixel p_actual, Pixel p_expected,
                                           float p_tolerance = 3.f) {
        if (std::fabs(p_actual.r - p_expected.r) <= p_tolerance &&
            std::fabs(p_actual.g - p_expected.g) <= p_tolerance &&
            std::fabs(p_actual.b - p_expected.b) <= p_tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel (" << p_actual.r << ", " << p_actual.g << ", " << p_actual.b
               << "), expected (" << p_expected.r << ", " << p_expected.g << ", " << p_expected.b
               << ")";
    }
    static float Brightness(Pixel p) { return 0.299f * p.r + 0.587f * p.g + 0.114f * p.b; }

    // The upper sky quad spans 0.5 .. 9.5 above the flock, the lower one -4.5 .. 0.5.
    static float UpperT(int p_row) { return (RowHeight(p_row) - 0.5f) / 9.f; }
    static float LowerT(int p_row) { return (RowHeight(p_row) + 4.5f) / 5.f; }

    std::vector<std::uint8_t> _pixels;
};

// The palette's day-cycle keys, as the sky's gradients give them.
constexpr Pixel DayTop{0x3D, 0x8F, 0xE6}, DayMiddle{0x9E, 0xD3, 0xFF}, DayBottom{0xDD, 0xF1, 0xFF};
constexpr Pixel NightTop{0x14, 0x1A, 0x44}, NightMiddle{0x23, 0x30, 0x6A};

TEST_F(SkyPixelTest, AtMiddayTheSkyShowsTheDayGradient) {
    Show(60); // clock 90 s: 0.3 of the day
    EXPECT_TRUE(Near(At(45, 1), Mix(DayMiddle, DayTop, UpperT(1))));
    EXPECT_TRUE(Near(At(10, 40), Mix(DayMiddle, DayTop, UpperT(40))));
    EXPECT_TRUE(Near(At(45, 80), Mix(DayBottom, DayMiddle, LowerT(80))));
}

TEST_F(SkyPixelTest, AtNightTheSkyIsDarkAndTheSceneryDarkens) {
    Show(60);
    const Pixel dayHills = At(45, Height - 14);
    runtime.Clear();
    Show(210); // clock 240 s: 0.8 of the day
    EXPECT_TRUE(Near(At(45, 1), Mix(NightMiddle, NightTop, UpperT(1))));
    EXPECT_TRUE(Near(At(70, 30), Mix(NightMiddle, NightTop, UpperT(30))));
    EXPECT_LT(Brightness(At(45, Height - 14)), 0.75f * Brightness(dayHills));
}

TEST_F(SkyPixelTest, RainGreysTheSky) {
    Show(360); // clock 390 s: the rain minute, 0.3 of the day
    ASSERT_TRUE(BackgroundParallax::Raining());
    for (int row : {1, 40, 80}) {
        const Pixel p = At(45, row);
        const float high = std::max({p.r, p.g, p.b}), low = std::min({p.r, p.g, p.b});
        EXPECT_NEAR((high - low) / high, 0.25f, 0.03f) << "row " << row;
    }
    // Brightness is kept: the top of the sky is as bright as the dry one's strongest channel.
    const Pixel dry = Mix(DayMiddle, DayTop, UpperT(1));
    EXPECT_NEAR(std::max({At(45, 1).r, At(45, 1).g, At(45, 1).b}), std::max({dry.r, dry.g, dry.b}),
                3.f);
}

} // namespace
} // namespace SkyTest
