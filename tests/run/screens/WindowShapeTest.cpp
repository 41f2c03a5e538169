// Every window shape holds: the portrait game area sits in the middle of a landscape or square
// frame with the sky filling the sides, the run's panels stay inside it and apart, play and the
// view of play stay in it, and taps land where they are aimed. Set TAVVIK_KEEP_SCREENSHOTS=DIR to
// keep the pictures.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Game.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "run/Bird.h"
#include "run/CameraFocus.h"
#include "run/GameplayController.h"
#include "run/PlayerController.h"
#include "support/PngPicture.h"
#include "support/ScreensFixture.h"

namespace ScreensTest {
namespace {

class WindowShapeTest : public Fixture {
protected:
    static Engine::Rect ScreenRect(GameObject* p_object) {
        Engine::Canvas::ForceUpdateCanvases();
        Vector2 c[4];
        p_object->GetComponent<Engine::RectTransform>()->GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    static bool Inside(const Engine::Rect& p_inner, const Engine::Rect& p_outer) {
        return p_inner.xMin() >= p_outer.xMin() - 1.f && p_inner.xMax() <= p_outer.xMax() + 1.f &&
               p_inner.yMin() >= p_outer.yMin() - 1.f && p_inner.yMax() <= p_outer.yMax() + 1.f;
    }
};

TEST_F(WindowShapeTest, ThePortraitGameAreaHoldsInEveryShape) {
    struct Shape {
        int w, h;
        bool sides; // the frame is wider than the widest game area
    };
    const char* keep = std::getenv("TAVVIK_KEEP_SCREENSHOTS");
    for (Shape shape : {Shape{1920, 1080, true}, Shape{1536, 2048, false}, Shape{1080, 1920, false},
                        Shape{720, 1280, false}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        runtime.Clear();
        ASSERT_TRUE(Engine::Graphics::Init(true, shape.w, shape.h));
        const Engine::Rect area = Engine::Graphics::gameArea();
        EXPECT_EQ(Engine::Graphics::width(), shape.w) << "the frame fills the window";
        EXPECT_LE(area.width / area.height, Engine::Graphics::MaxGameAspect + 1e-3f);
        EXPECT_FLOAT_EQ(area.height, float(shape.h));
        EXPECT_NEAR(area.center().x, shape.w / 2.f, 1.f) << "centred";
        EXPECT_EQ(area.width < float(shape.w), shape.sides);

        runtime.LoadSceneImmediate("SceneGame");
        Tavvik::Game::User().m_gameCounter = 1; // a returning player: the title shows the coins
        runtime.LoadSceneImmediate("SceneGame");
        Frames(30);
        // On the title the leaderboard button keeps clear of the coin count.
        GameObject* board = Find("TitleMenu/Safe/LeaderboardButton");
        GameObject* titleCoins = Find("Screen/Currency/Panel");
        ASSERT_NE(board, nullptr);
        ASSERT_NE(titleCoins, nullptr);
        ASSERT_TRUE(titleCoins->activeInHierarchy());
        EXPECT_FALSE(ScreenRect(board).Overlaps(ScreenRect(titleCoins)))
            << "the leaderboard button over the coins";
        // The first tap, aimed at the middle of the game area, starts the run.
        Tap(area.center());
        ASSERT_TRUE(GameController::IsStarted());
        Seconds(1.f);
        auto* player = Tavvik::PlayerController::Instance();
        for (int i = 0; i < 4; ++i) {
            player->Touch();
            Seconds(0.45f);
        }
        GameObject* score = Find("PauseMenu/HUD/Safe/Run/Score");
        GameObject* pause = Find("PauseMenu/HUD/Safe/Run/PauseButton");
        GameObject* coins = Find("Screen/Currency/Panel");
        ASSERT_TRUE(score && pause && coins);
        const Engine::Rect scoreRect = ScreenRect(score), pauseRect = ScreenRect(pause),
                           coinRect = ScreenRect(coins);
        for (const Engine::Rect& r : {scoreRect, pauseRect, coinRect})
            EXPECT_TRUE(Inside(r, area)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_FALSE(scoreRect.Overlaps(pauseRect)) << "no button over the score";
        EXPECT_FALSE(scoreRect.Overlaps(coinRect));
        // The mission's progress during the run sits apart from the coins, under them.
        GameObject* mission = Find("MissionHud/Safe/MissionProgression");
        ASSERT_NE(mission, nullptr);
        EXPECT_FALSE(ScreenRect(mission).Overlaps(coinRect))
            << "the mission's progress over the coin count";

        // What play shows is the game area's part of the world.
        const Engine::Rect view = Tavvik::CameraFocus::MainViewRect();
        Engine::Camera* camera = Engine::Camera::main();
        EXPECT_NEAR(view.width / view.height, area.width / area.height, 1e-3f);
        Tavvik::Bird* leader = Tavvik::GameplayController::BirdLeader();
        ASSERT_NE(leader, nullptr);
        const Engine::Vector3 seen = camera->WorldToScreenPoint(leader->transform()->position());
        EXPECT_TRUE(area.Contains({seen.x, seen.y})) << seen.x << "," << seen.y;

        // The sky reaches every edge: no strip of the camera's bare background.
        const std::string file =
            (folder / ("shape-" + std::to_string(shape.w) + "x" + std::to_string(shape.h) + ".png"))
                .string();
        ASSERT_TRUE(Engine::Graphics::SaveScreenshot(file));
        TestSupport::PngPicture picture(file);
        const Engine::Color bare = camera->backgroundColor;
        int bareEdge = 0;
        for (int y = 0; y < shape.h; y += 8)
            for (int x : {1, shape.w - 2}) {
                const auto* p = picture.Bytes(x, y);
                bareEdge += std::abs(p[0] - Engine::Color::ToByte(bare.r)) <= 2 &&
                            std::abs(p[1] - Engine::Color::ToByte(bare.g)) <= 2 &&
                            std::abs(p[2] - Engine::Color::ToByte(bare.b)) <= 2;
            }
        EXPECT_EQ(bareEdge, 0);
        if (keep) {
            std::filesystem::create_directories(keep);
            std::filesystem::copy_file(
                file, std::filesystem::path(keep) / std::filesystem::path(file).filename(),
                std::filesystem::copy_options::overwrite_existing);
        }
    }
}

} // namespace
} // namespace ScreensTest
