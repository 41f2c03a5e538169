#pragma once
// Offscreen drawing for pixel checks: one small frame shared by the tests of a suite.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"

namespace RenderTest {

struct RGBA {
    int r = 0, g = 0, b = 0, a = 255;
};

inline std::string ToString(RGBA c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

// Colours match when every channel is within 2.
inline ::testing::AssertionResult Near(RGBA p_actual, RGBA p_expected, int p_tolerance = 2) {
    if (std::abs(p_actual.r - p_expected.r) <= p_tolerance &&
        std::abs(p_actual.g - p_expected.g) <= p_tolerance &&
        std::abs(p_actual.b - p_expected.b) <= p_tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << ToString(p_actual) << ", expected " << ToString(p_expected);
}

class Frame {
public:
    bool Read() { return Engine::Graphics::ReadFrame(pixels, width, height); }
    // x from the left, y from the top.
    RGBA At(int p_x, int p_y) const {
        size_t i = (static_cast<size_t>(p_y) * width + p_x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

class OffscreenTest : public ::testing::Test {
public:
    static constexpr int Size = 64;
    static void SetUpTestSuite() { ASSERT_TRUE(Engine::Graphics::Init(true, Size, Size)); }
    static void TearDownTestSuite() { Engine::Graphics::Shutdown(); }

protected:
    // The view shows world (-1, -1) .. (1, 1) over the whole 64 x 64 frame.
    Engine::View FullView() const {
        Engine::View view;
        view.orthographicSize = 1.f;
        view.pixelRect = {0, 0, float(Size), float(Size)};
        return view;
    }
    // Draws the list over a cleared frame and reads the frame back.
    Frame DrawAndRead(Engine::DrawList& p_list,
                      Engine::Color p_background = Engine::Color::black()) {
        auto* frame = Engine::Graphics::frame();
        frame->Clear(p_background);
        SDL_SetRenderTarget(Engine::Graphics::renderer(), frame->Handle());
        p_list.Draw(Engine::Graphics::renderer(), FullView());
        Frame result;
        EXPECT_TRUE(result.Read());
        return result;
    }
};

} // namespace RenderTest
