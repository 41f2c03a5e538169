#pragma once
// The game scene as the player meets it, for the comfort and colour settings: the settings go
// back to their defaults around every test, the scene can be loaded at a given point of the day
// clock, and frames can be drawn offscreen and read back.
#include <cstdint>
#include <vector>

#include "core/Settings.h"
#include "platform/render/Graphics.h"
#include "run/BackgroundParallax.h"
#include "run/RunFixture.h"
#include "support/ColourVision.h"

namespace AccessTest {

using namespace Tavvik;
using Engine::GameObject;
using Engine::Vector3;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int p_x, int p_y) const {
        return &rgba[(static_cast<size_t>(p_y) * width + p_x) * 4];
    }
    TestSupport::LinearRGB Linear(int p_x, int p_y) const {
        const std::uint8_t* p = at(p_x, p_y);
        return TestSupport::Linear(p[0], p[1], p[2]);
    }
    // Mean relative luminance of a rectangle of pixels.
    float MeanLuminance(int p_x0, int p_y0, int p_x1, int p_y1) const {
        double sum = 0.0;
        for (int y = p_y0; y < p_y1; ++y)
            for (int x = p_x0; x < p_x1; ++x)
                sum += TestSupport::RelativeLuminance(Linear(x, y));
        const int count = (p_x1 - p_x0) * (p_y1 - p_y0);
        return count > 0 ? static_cast<float>(sum / count) : 0.f;
    }
};

class AccessFixture : public RunTest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        Settings::Current() = Settings();
    }
    void TearDown() override {
        Settings::Current() = Settings();
        RunFixture::TearDown();
    }

    void Load() {
        runtime.LoadSceneImmediate("SceneGame");
        Frames(1);
    }
    // The game scene with the player's flying time at p_playTime: the sky's day clock starts 30 s
    // later. The app root lives on across loads, so the second load keeps the record as set.
    void LoadAtPlayTime(int p_playTime) {
        Load();
        Game::User().m_playTime = p_playTime;
        Load();
    }

    static Picture Render() {
        Picture picture;
        Engine::Graphics::RenderFrame();
        EXPECT_TRUE(Engine::Graphics::ReadFrame(picture.rgba, picture.width, picture.height));
        return picture;
    }
};

} // namespace AccessTest
