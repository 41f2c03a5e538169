// The pause: when it may open, what it stops, and the 3-2-1 countdown on the real clock while game
// time stands still.
#include "support/ScreensFixture.h"

#include "platform/ui/Text.h"
#include "run/PauseMenu.h"
#include "run/Resume.h"

namespace ScreensTest {
namespace {

// Drives the pause menu through a run built afresh for each test and checks the run's flags, the
// time scale, the digits and the published events. A pause stops the run by its flag and leaves
// the time scale at 1. Resuming swaps that flag for a countdown with the time scale at 0, which
// has to be timed on the real clock. When the countdown ends, is interrupted or loses its menu,
// the time scale must be 1 again.
class PauseMenuTest : public Fixture {
protected:
    void SetUp() override {
        // The base set-up comes first, then the run and one frame, and only then is the menu
        // looked up. A failed assertion here keeps the test body from running.
        Fixture::SetUp();
        MakeRun();
        Frames(1);
        menu = PauseMenu::Instance();
        ASSERT_NE(menu, nullptr);
        button = menu->m_pauseButton.Get();
        ASSERT_NE(button, nullptr);
    }
    // Empty when no countdown is running.
    std::string Digits() const { return menu->m_resume->text; }

    // Both pointers belong to the scene, so they must not be used once the menu's object is
    // destroyed.
    PauseMenu* menu = nullptr;
    GameObject* button = nullptr;
};

TEST_F(PauseMenuTest, NoPauseInTheRunsFirstSecond) {
    Recorder* log = Record();
    menu->Pause();
    EXPECT_FALSE(GameController::IsPaused()) << "before the run";
    StartAndPlay(0.5f);
    menu->Pause();
    EXPECT_FALSE(GameController::IsPaused());
    EXPECT_EQ(menu->popup(), nullptr);
    EXPECT_EQ(log->Count("Pause:Pause"), 0);

    // Together with the half second above this makes 1.5 seconds of play, past the first second in
    // which a pause is refused.
    Seconds(1.f);
    menu->Pause();
    EXPECT_TRUE(GameController::IsPaused());
    ASSERT_NE(menu->popup(), nullptr);
    EXPECT_EQ(Engine::TemplateOf(menu->popup()), "PausePopup");
    EXPECT_EQ(log->Count("PopupDisplay"), 1);
    EXPECT_EQ(log->Count("Pause:Pause"), 1);
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::Normal);
    EXPECT_EQ(Engine::Time::timeScale, 1.f) << "a paused run stands still by its flag";

    const float clock = GameController::CurrentTime();
    // The time scale is 1 during these two seconds, so an unchanged run clock shows that the pause
    // flag alone holds it.
    Seconds(2.f);
    EXPECT_EQ(GameController::CurrentTime(), clock);
    menu->Pause();
    EXPECT_EQ(log->Count("Pause:Pause"), 1) << "a second press while paused changes nothing";
}

TEST_F(PauseMenuTest, ResumeCountsThreeRealSecondsWhileGameTimeStandsStill) {
    StartAndPlay(1.5f);
    menu->Pause();
    // Recording starts after the pause, so the counts below belong to the resume.
    Recorder* log = Record();
    // A Ref turns false when its object is destroyed, which a raw pointer couldn't show after the
    // countdown.
    Engine::Ref<GameObject> popup(menu->popup());
    ASSERT_TRUE(popup);
    popup->GetComponent<Resume>()->Trigger();

    EXPECT_FALSE(GameController::IsPaused());
    EXPECT_TRUE(GameController::IsResuming());
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::NoBlur);
    EXPECT_EQ(Engine::Time::timeScale, 0.f);
    ASSERT_EQ(log->Count("Pause:Resuming"), 1);
    EXPECT_EQ(log->Count("PopupHide"), 1);
    const double resumedAt = log->Last("Pause:Resuming")->realTime;
    const double gameTime = Engine::Time::time;
    const float runClock = GameController::CurrentTime();

    // 3, 2, 1 on the real clock, a second each.
    std::vector<std::string> shown;
    // The limit of five real seconds ends the loop if the countdown never finishes; game time
    // couldn't serve, as it stands still.
    while (log->Count("Pause:Game") == 0 && Engine::Time::realtimeSinceStartup - resumedAt < 5.0) {
        // Only changes are noted, so the many frames that show "3" give one entry.
        if (shown.empty() || shown.back() != Digits())
            shown.push_back(Digits());
        EXPECT_EQ(Engine::Time::time, gameTime) << "game time stands still";
        Frames(1);
    }
    EXPECT_FALSE(popup) << "the popup is gone";
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(Digits(), "");
    ASSERT_EQ(log->Count("Pause:Game"), 1);
    EXPECT_NEAR(log->Last("Pause:Game")->realTime - resumedAt, 3.0, 1.0 / 60.0 + 1e-6);
    EXPECT_FALSE(GameController::IsResuming());
    EXPECT_EQ(Engine::Time::timeScale, 1.f);
    // The run clock must continue from where it was, with none of the three seconds added to it.
    EXPECT_EQ(GameController::CurrentTime(), runClock);
    Seconds(0.5f);
    EXPECT_GT(GameController::CurrentTime(), runClock) << "play goes on";
}

TEST_F(PauseMenuTest, PausingAgainDuringTheCountdownGivesOneCleanCountdownLater) {
    StartAndPlay(1.5f);
    menu->Pause();
    PauseMenu::DisablePause();
    // One and a half seconds in, the "3" has had its second and the "2" is halfway through.
    Seconds(1.5f);
    ASSERT_EQ(Digits(), "2");
    Recorder* log = Record();
    // Pausing here has to undo the countdown as well: its digit goes and the time scale returns to
    // 1.
    menu->Pause();
    EXPECT_TRUE(GameController::IsPaused());
    EXPECT_FALSE(GameController::IsResuming());
    EXPECT_EQ(Engine::Time::timeScale, 1.f);
    EXPECT_EQ(Digits(), "");
    // The first countdown had 1.5 seconds left, so three more would be ample for it to finish if
    // it were still running.
    Seconds(3.f);
    EXPECT_EQ(log->Count("Pause:Game"), 0) << "the first countdown never finishes";

    PauseMenu::DisablePause();
    // A leftover from the first countdown would have moved the digit on, so "2" shows a full fresh
    // start.
    Seconds(1.5f);
    EXPECT_EQ(Digits(), "2") << "the second countdown runs at its own pace";
    // 3.5 seconds in all, past the end of the second countdown, and play must have been announced
    // just once.
    Seconds(2.f);
    EXPECT_EQ(log->Count("Pause:Game"), 1);
    EXPECT_FALSE(GameController::IsResuming());
}

TEST_F(PauseMenuTest, StrayResumesAndLeavingTheSceneNeverLeaveTheGameFrozen) {
    StartAndPlay(1.5f);
    Recorder* log = Record();
    // The run controller's control and the static entry do nothing while the run plays.
    GameController::Instance()->Resume();
    PauseMenu::DisablePause();
    EXPECT_EQ(Engine::Time::timeScale, 1.f);
    EXPECT_EQ(log->Count("Pause:Resuming"), 0);

    menu->Pause();
    GameController::Instance()->Resume();
    EXPECT_EQ(log->Count("Pause:Resuming"), 1) << "the run controller's control resumes";
    // Stops in mid-countdown, with the time scale at 0, the worst moment for the menu to
    // disappear.
    Seconds(0.5f);
    ASSERT_EQ(Engine::Time::timeScale, 0.f);
    Engine::Destroy(menu->gameObject());
    // The frame lets the destruction take effect; with no menu left to finish the countdown, time
    // must already be running again.
    Frames(1);
    EXPECT_EQ(Engine::Time::timeScale, 1.f);
}

TEST_F(PauseMenuTest, ThePauseButtonShowsOnlyWhilePlayingAndPIsItsKey) {
    EXPECT_FALSE(button->activeSelf()) << "not on the title";
    StartAndPlay(1.5f);
    EXPECT_TRUE(button->activeSelf());

    Key("p");
    EXPECT_TRUE(GameController::IsPaused()) << "P presses the pause button";
    // The run's screen is two levels above the button in the hierarchy.
    GameObject* hud = button->transform()->parent()->parent()->gameObject();
    EXPECT_FALSE(hud->activeSelf()) << "the run's screen steps aside for the popup";
    Frames(2);
    EXPECT_TRUE(GameController::IsPaused()) << "the same press does not resume at once";

    Tap(Find("PausePopup/Window/Resume"));
    EXPECT_TRUE(GameController::IsResuming()) << "the popup's button resumes";
    EXPECT_TRUE(hud->activeSelf());
    GameObject* countdown = menu->m_countdown.Get();
    EXPECT_TRUE(countdown->activeSelf());
    // Just over the three seconds of the countdown, so its object must be hidden and the button
    // back.
    Seconds(3.1f);
    EXPECT_FALSE(countdown->activeSelf());
    EXPECT_TRUE(button->activeSelf());

    GameController::GameOver();
    // Just over the second that passes between the end of a run and its result.
    Seconds(1.1f);
    EXPECT_FALSE(button->activeSelf()) << "hidden once the result is shown";
    // With the button hidden its key must do nothing either.
    Key("p");
    EXPECT_FALSE(GameController::IsPaused());
}

TEST_F(PauseMenuTest, GoingToTheBackgroundPausesTheRun) {
    // Well past the first second, so the refusal of early pauses doesn't get in the way.
    StartAndPlay(2.f);
    runtime.SendApplicationPause(true);
    EXPECT_TRUE(GameController::IsPaused());
    EXPECT_NE(menu->popup(), nullptr);
    runtime.SendApplicationPause(false);
    EXPECT_TRUE(GameController::IsPaused()) << "coming back waits for the player";
}

} // namespace
} // namespace ScreensTest
