// How the run's screens sit, in the loaded scenes: the logo stays where it is from the splash into
// the title, the resume countdown keeps clear of the flock wherever it flies, and the pause
// popup's sound switches mute the music and the effects with a tap.
#include <algorithm>
#include <string>

#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "presentation/AudioSystem.h"
#include "presentation/Mute.h"
#include "run/Bird.h"
#include "run/GameplayController.h"
#include "run/PauseMenu.h"
#include "run/PlayerController.h"
#include "support/HoldHeight.h"
#include "support/ScreensFixture.h"

namespace ScreensTest {
namespace {

using Engine::Vector3;

// Fixture for measuring and playing the run's screens. LoadRun starts a fresh run at a given
// window size, FlyAt then keeps that run alive around a height, and ScreenRect measures an object
// as it is laid out at that moment. A test calls them in that order, because FlyAt needs a started
// run.
class RunLookTest : public Fixture {
protected:
    // Takes the smallest upright box around the four corners, so neither the order of the corners
    // nor a turned object matters. The canvases are updated first, since a layout changed in this
    // frame might not have reached the corners yet. The object must exist and carry a
    // RectTransform, as neither is checked here.
    static Engine::Rect ScreenRect(GameObject* p_object) {
        Engine::Canvas::ForceUpdateCanvases();
        Vector2 c[4];
        p_object->GetComponent<Engine::RectTransform>()->GetWorldCorners(c);
        const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
        const float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
        const float y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Drops the old scene and replaces the user data before loading, so nothing saved by an
    // earlier pass shapes the new run. An ASSERT that fails in here ends only this helper; the
    // calling test goes on.
    void LoadRun(int p_width, int p_height) {
        runtime.Clear();
        ASSERT_TRUE(Engine::Graphics::Init(true, p_width, p_height));
        Game::User() = UserData();
        runtime.LoadSceneImmediate("SceneGame");
        Frames(30);
        Tap(Engine::Graphics::gameArea().center());
        // The start is checked with no frame in between, so the tap must have taken effect by the
        // time Tap returns.
        ASSERT_TRUE(GameController::IsStarted());
    }
    // Taps whenever the leader sinks below the line and falls, as a player holding a height does.
    void FlyAt(float p_line, float p_seconds) {
        // The helper decides when to tap, and the callback advances the game by one frame each
        // time it is called.
        TestSupport::HoldHeight(p_line, p_seconds, [this] { Frames(1); });
    }
};

TEST_F(RunLookTest, TheLogoStaysPutFromTheSplashIntoTheTitle) {
    // One portrait and one landscape window, since the layout has to agree in both shapes.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        runtime.Clear();
        ASSERT_TRUE(Engine::Graphics::Init(true, w, h));
        Game::User() = UserData();
        runtime.LoadSceneImmediate("SceneInit");
        Frames(1);
        GameObject* splash = Find("Splash/Safe/Logo");
        ASSERT_NE(splash, nullptr);
        // Kept as a plain rectangle, because the splash object need not exist any more once the
        // title is up.
        const Engine::Rect before = ScreenRect(splash);
        ASSERT_TRUE(RunUntil([] { return Find("TitleMenu/Safe/Logo") != nullptr; }, 5.f));
        const Engine::Rect after = ScreenRect(Find("TitleMenu/Safe/Logo"));
        // One percent of the window height: 9.6 pixels at 960 and 10.8 at 1080.
        const float tolerance = 0.01f * float(h);
        EXPECT_NEAR(after.center().x, before.center().x, tolerance);
        EXPECT_NEAR(after.center().y, before.center().y, tolerance);
        EXPECT_NEAR(after.width, before.width, tolerance);
        EXPECT_NEAR(after.height, before.height, tolerance);
    }
}

TEST_F(RunLookTest, TheResumeCountdownKeepsClearOfTheFlock) {
    // A flock held high, in the middle and low; each time the countdown must leave every bird in
    // sight.
    for (float line : {2.5f, 0.f, -2.f}) {
        SCOPED_TRACE("flying at " + std::to_string(line));
        LoadRun(540, 960);
        FlyAt(line, 3.f);
        // Only a living flock can be paused, so a crash on the way stops the test here with a
        // clear reason.
        ASSERT_FALSE(GameController::IsGameOver());
        Tap(Find("PauseMenu/HUD/Safe/Run/PauseButton"));
        ASSERT_TRUE(GameController::IsPaused());
        Tap(Find("PausePopup/Window/Resume"));
        ASSERT_TRUE(GameController::IsResuming());
        GameObject* countdown = Find("PauseMenu/Countdown");
        ASSERT_NE(countdown, nullptr);
        ASSERT_TRUE(countdown->activeInHierarchy());
        // Measured while the run is still resuming, as the countdown is on screen only then.
        const Engine::Rect box = ScreenRect(countdown);
        Engine::Camera* camera = Engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        for (const auto& bird : *GameplayController::Birds()) {
            if (!bird)
                continue;
            const Vector3 at = bird->transform()->position();
            const Vector3 s = camera->WorldToScreenPoint(at);
            // Turns 0.4 world units into pixels: a second point that far to the right is projected
            // too, and the difference in x is the radius.
            const float radius = camera->WorldToScreenPoint(at + Vector3{0.4f, 0, 0}).x - s.x;
            // Distance from the bird's centre to the box along x, zero within its span. For a box
            // from 200 to 340, a bird at 150 gives max(50, 0, -190) = 50, and one at 250 gives
            // max(-50, 0, -90) = 0.
            const float dx = std::max({box.xMin() - s.x, 0.f, s.x - box.xMax()});
            const float dy = std::max({box.yMin() - s.y, 0.f, s.y - box.yMax()});
            // Squares are compared, which spares a root. A centre inside the box gives 0 and
            // fails, and so does a circle that just touches the edge.
            EXPECT_GT(dx * dx + dy * dy, radius * radius)
                << "a bird at (" << s.x << ", " << s.y << ") under the countdown at (" << box.x
                << ", " << box.y << ", " << box.width << ", " << box.height << ")";
        }
        while (GameController::IsResuming())
            Frames(1);
    }
}

TEST_F(RunLookTest, ThePausePopupsSwitchesMuteTheMusicAndTheEffects) {
    Engine::Instantiate("AudioSystem");
    LoadRun(540, 960);
    FlyAt(0.f, 1.5f);
    Tap(Find("PauseMenu/HUD/Safe/Run/PauseButton"));
    ASSERT_TRUE(GameController::IsPaused());
    GameObject* music = Find("PausePopup/Window/Sound/Music");
    GameObject* effects = Find("PausePopup/Window/Sound/Effects");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effects, nullptr);
    // The music must start unmuted, or the tap below would turn it on instead of off.
    ASSERT_FALSE(Game::User().m_musicMute);

    Tap(music);
    EXPECT_TRUE(Game::User().m_musicMute);
    // The two switches are independent: muting the music leaves the effects alone.
    EXPECT_FALSE(Game::User().m_sfxMute);
    Mute* toggle = music->GetComponent<Mute>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->m_image->sprite, toggle->m_off) << "the switch shows the music off";
    Tap(effects);
    EXPECT_TRUE(Game::User().m_sfxMute);
    EXPECT_TRUE(GameController::IsPaused()) << "the switches leave the pause as it is";

    // The next pause shows the switches as they were left, and a tap turns the music back on.
    Tap(Find("PausePopup/Window/Resume"));
    // The countdown has to run out before the flock can be flown again.
    while (GameController::IsResuming())
        Frames(1);
    FlyAt(0.f, 0.5f);
    Tap(Find("PauseMenu/HUD/Safe/Run/PauseButton"));
    ASSERT_TRUE(GameController::IsPaused());
    // Looked up again after the resume, so that the check reads the popup of this pause and not a
    // pointer kept from the last one.
    music = Find("PausePopup/Window/Sound/Music");
    ASSERT_NE(music, nullptr);
    toggle = music->GetComponent<Mute>();
    EXPECT_EQ(toggle->m_image->sprite, toggle->m_off);
    Tap(music);
    EXPECT_FALSE(Game::User().m_musicMute);
    EXPECT_TRUE(Game::User().m_sfxMute);
    EXPECT_EQ(toggle->m_image->sprite, toggle->m_on);
}

} // namespace
} // namespace ScreensTest
