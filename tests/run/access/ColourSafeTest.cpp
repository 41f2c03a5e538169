// Colour-safe play through the eyes of players with protanopia, deuteranopia and tritanopia: every
// obstacle kind of the level and the coin, placed in the game scene over the real sky at dawn,
// noon, dusk, night and in the rain, stands out from the sky around it by at least 3:1 of
// luminance contrast. Each object is drawn once and then hidden, so the difference of the two
// frames is exactly the object; its outermost pixels are compared with the sky just outside.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "AccessFixture.h"
#include "platform/data/ObjectPool.h"
#include "platform/data/Resources.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "run/LevelObjectData.h"
#include "run/OffsetStartAnimation.h"

namespace AccessTest {
namespace {

using TestSupport::ColourVision;

constexpr ColourVision Visions[] = {ColourVision::Protanopia, ColourVision::Deuteranopia,
                                    ColourVision::Tritanopia};

// The contrast of an object's outer edge (its pixels 2 to 3 px inside) against the sky around it
// (the pixels 2 to 5 px outside), as a viewer with each deficiency sees them; medians on both
// sides. The first pixel on either side of the border is a blend of both and is left out.
struct Edge {
    int pixels = 0; // of the object
    std::vector<TestSupport::LinearRGB> object, sky;
};

Edge FindEdge(const Picture& p_with, const Picture& p_without) {
    const int w = p_with.width, h = p_with.height;
    std::vector<std::uint8_t> mask(static_cast<size_t>(w) * h, 0);
    Edge edge;
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* a = p_with.at(x, y);
            const std::uint8_t* b = p_without.at(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 6) {
                mask[static_cast<size_t>(y) * w + x] = 1;
                ++edge.pixels;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    auto inside = [&](int x, int y) { return mask[static_cast<size_t>(y) * w + x] != 0; };
    // Whether a pixel of the other side lies within p_reach (a square around the pixel).
    auto near = [&](int x, int y, int p_reach, bool p_wantInside) {
        for (int ny = std::max(0, y - p_reach); ny <= std::min(h - 1, y + p_reach); ++ny)
            for (int nx = std::max(0, x - p_reach); nx <= std::min(w - 1, x + p_reach); ++nx)
                if (inside(nx, ny) == p_wantInside)
                    return true;
        return false;
    };
    for (int y = std::max(0, y0 - 6); y <= std::min(h - 1, y1 + 6); ++y)
        for (int x = std::max(0, x0 - 6); x <= std::min(w - 1, x1 + 6); ++x) {
            if (inside(x, y)) {
                if (near(x, y, 3, false) && !near(x, y, 1, false))
                    edge.object.push_back(p_with.Linear(x, y));
            } else if (near(x, y, 5, true) && !near(x, y, 1, true)) {
                edge.sky.push_back(p_without.Linear(x, y));
            }
        }
    return edge;
}

float Contrast(const Edge& p_edge, ColourVision p_vision) {
    auto median = [&](const std::vector<TestSupport::LinearRGB>& p_pixels) {
        std::vector<float> l;
        for (const TestSupport::LinearRGB& c : p_pixels)
            l.push_back(TestSupport::RelativeLuminance(TestSupport::Simulate(c, p_vision)));
        std::nth_element(l.begin(), l.begin() + l.size() / 2, l.end());
        return l[l.size() / 2];
    };
    if (p_edge.object.empty() || p_edge.sky.empty())
        return 0.f;
    return TestSupport::ContrastRatio(median(p_edge.object), median(p_edge.sky));
}

class ColourSafeTest : public AccessFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Engine::Graphics::Init(true, 540, 960)); }
    static void TearDownTestSuite() { Engine::Graphics::Shutdown(); }

    // Pictures for a person to look at, when TAVVIK_SHOTS names a folder.
    static void Keep(const std::string& p_name) {
        if (const char* dir = std::getenv("TAVVIK_SHOTS")) {
            std::filesystem::create_directories(dir);
            Engine::Graphics::SaveScreenshot(std::string(dir) + "/" + p_name + ".png");
        }
    }
};

struct TimeOfDay {
    const char* name;
    int playTime; // the day clock is this + 30 s; a day lasts 300 s, rain in the seventh minute
};
constexpr TimeOfDay Times[] = {
    {"dawn", 270}, {"noon", 60}, {"dusk", 150}, {"night", 210}, {"rain", 360}};

TEST_F(ColourSafeTest, ObstaclesAndCoinsStandOutFromTheSkyForEveryColourVision) {
    Settings::Current().colourSafe = true;
    auto* level = Engine::Resources::Load<LevelObjectData>("LevelObjectData");
    ASSERT_NE(level, nullptr);
    std::vector<std::pair<std::string, Engine::TemplateRef>> things;
    for (const Obstacle& obstacle : level->m_obstacles)
        things.emplace_back(obstacle.m_id, obstacle.m_layout);
    things.emplace_back("Coin", level->m_collectable);
    ASSERT_GE(things.size(), 2u);

    for (const TimeOfDay& time : Times) {
        LoadAtPlayTime(time.playTime);
        // The world of the title screen, with the title's panels put away and time standing
        // still, so that every object is drawn where it was placed.
        for (const char* screen : {"TitleMenu", "Screen", "MissionHud"})
            if (GameObject* panel = GameObject::Find(screen))
                panel->SetActive(false);
        Seconds(4.f); // the water settles after the splash it is built with
        Engine::Time::timeScale = 0.f;
        const Engine::Camera* camera = Engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        const Vector3 eye = camera->transform()->position();
        for (const auto& [name, layout] : things) {
            for (float height : {1.6f, -0.6f}) {
                std::ostringstream what;
                what << name << " at " << time.name << ", " << height << " from the view's middle";
                SCOPED_TRACE(what.str());
                GameObject* copy = Engine::ObjectPool::Spawn(
                    layout, Vector3(eye.x + 1.f, eye.y + height, 0.f), 0.f);
                ASSERT_NE(copy, nullptr);
                Frames(1);
                // A coin turned toward the player; spinning, it shows its edge now and then.
                if (auto* spin = copy->GetComponent<OffsetStartAnimation>()) {
                    spin->SetOffset(0.f);
                    Frames(1);
                }
                const Picture with = Render();
                Keep(std::string(time.name) + "-" + name + (height > 0 ? "-high" : "-low"));
                copy->SetActive(false);
                const Picture without = Render();
                Engine::ObjectPool::Release(copy);
                const Edge edge = FindEdge(with, without);
                EXPECT_GT(edge.pixels, 100) << "the object shows";
                for (ColourVision vision : Visions)
                    EXPECT_GE(Contrast(edge, vision), 3.f) << TestSupport::ColourVisionName(vision);
            }
        }
        Engine::Time::timeScale = 1.f;
    }
}

} // namespace
} // namespace AccessTest
