// The mission screens played through the game-over screen: the card animating the last run's
// progress, the reward popup of a reached mission claimed by taps (once), the replacement by a
// video, and the run's counter. Set TAVVIK_KEEP_SCREENSHOTS=DIR to keep the pictures.
#include "missions/InfoStack.h"
#include <filesystem>

#include "core/GameData.h"
#include "core/LanguageManager.h"
#include "core/Mission.h"
#include "missions/InfoBar.h"
#include "missions/MissionController.h"
#include "missions/MissionDataDisplay.h"
#include "missions/MissionProgressionDisplay.h"
#include "missions/MissionSystem.h"
#include "platform/services/DesktopVideoAds.h"
#include "platform/services/VideoScreen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "rewards/AdSystem.h"
#include "support/ScreensFixture.h"

namespace ScreensTest {
namespace {

// Plays a short run, ends it and reads the mission card, popup and counter back from the live
// objects, while Heard counts the events sent on the way. The fixture builds the game, the ad
// system and the mission system, and EndRunWith takes the current mission through a run and
// returns the card. The card and the popup are both MissionControllers, told apart by whether they
// hold an animator. Everything works on the one user record behind Game::User(), so currency and
// difficulty are compared with values noted just before the tap.
class Heard : public Engine::Component {
public:
    int animationEnds = 0, popups = 0, replaceOffers = 0, replaced = 0;
    void Awake() override { NotificationSystem::Subscribe(this); }
    void HandleEvent(const MissionAnimationEndEvent&) { ++animationEnds; }
    void HandleEvent(const PopupDisplayEvent&) { ++popups; }
    void HandleEvent(const DisplayAdEvent& e) {
        // The comparison adds 0 or 1, so ads of other types leave the count as it is.
        replaceOffers += e.m_type == AdType::ReplaceMission;
    }
    void HandleEvent(const WatchAdEvent& e) { replaced += e.m_type == AdType::ReplaceMission; }
};

class MissionScreensTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Cleared here and again in TearDown, so that a service installed by one test, such as the
        // one without videos, does not reach the next.
        Engine::VideoAdService::Install(nullptr);
        heard = GameObject::Create("Heard")->AddComponent<Heard>();
        GameObject::Create("Game")->AddComponent<Game>();
        GameObject::Create("AdSystem")->AddComponent<AdSystem>();
        GameObject::Create("MissionSystem")->AddComponent<MissionSystem>();
        InfoChoice::Reset(); // a new process: the mission's turn comes first
        MakeRun();
        Frames(1);
    }
    void TearDown() override {
        Fixture::TearDown();
        Engine::VideoAdService::Install(nullptr);
        // Undoes the language chosen by the popup test, which would otherwise carry over into
        // tests that expect English texts.
        LanguageManager::Reset();
    }
    // There is no null check, so a mission must already be drawn. Call it afresh after a claim or
    // a replacement: it then gives the newly drawn mission.
    static Mission& Current() { return *Game::User().MissionCurrent(); }
    // A run in which the first mission (10 coins) goes from p_from to p_to; the game-over card.
    MissionController* EndRunWith(float p_from, float p_to, int p_gameCount = 0) {
        // Set before the run starts, because the start keeps this value as the previous progress,
        // and that is where the card begins to fill.
        Current().m_progression = p_from;
        Current().m_gameCount = p_gameCount;
        StartAndPlay(0.2f);
        // p_to is the new total and not an amount to add: from 8, passing 10 gives 10 of 10.
        MissionSystem::ProgressMission(&Current(), p_to);
        GameController::GameOver();
        // The info stack appears some time after the game is over. If it has not come within 1.5 s
        // the result is null, which callers must assert before they use the card.
        if (!RunUntil([] { return Engine::FindObjectOfType<InfoStack>() != nullptr; }, 1.5f))
            return nullptr;
        Frames(1);
        // The card as the info stack shows it when its turn comes.
        if (InfoStack* stack = Engine::FindObjectOfType<InfoStack>();
            stack && stack->m_missionController)
            stack->m_missionController->gameObject()->SetActive(true);
        Frames(1); // the card starts
        return Card();
    }
    // Returns the first controller without an animator, or null. The animator is the only thing
    // that separates the card from the popup, so giving the card one would break both lookups.
    static MissionController* Card() {
        for (MissionController* c : Engine::FindObjectsOfType<MissionController>())
            if (!c->m_animator)
                return c;
        return nullptr;
    }
    static MissionController* PopupController() {
        for (MissionController* c : Engine::FindObjectsOfType<MissionController>())
            if (c->m_animator)
                return c;
        return nullptr;
    }
    static std::string TextOf(const Engine::Ref<Engine::Text>& p_text) { return p_text->text; }
    void Keep(const std::string& p_name) {
        // Without the variable nothing is drawn or written. With it, the layout is brought up to
        // date and a frame rendered first, so that the picture shows the present state and not the
        // last drawn frame.
        if (const char* keep = std::getenv("TAVVIK_KEEP_SCREENSHOTS")) {
            Engine::Canvas::ForceUpdateCanvases();
            Engine::Graphics::RenderFrame();
            std::filesystem::create_directories(keep);
            Engine::Graphics::SaveScreenshot((std::filesystem::path(keep) / p_name).string());
        }
    }

    Heard* heard = nullptr;
};

TEST_F(MissionScreensTest, TheCardFillsFromTheLastRunAndOpensNoPopupForAnOpenMission) {
    MissionController* card = EndRunWith(5.f, 9.f);
    ASSERT_NE(card, nullptr);
    MissionDataDisplay* display = card->m_missionDisplay.Get();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(TextOf(display->m_progressText), "5/10");
    EXPECT_EQ(TextOf(display->m_title), "Mission 1");
    EXPECT_EQ(TextOf(display->m_text), "Collect 10 coins");
    Seconds(0.9f);
    EXPECT_EQ(TextOf(display->m_progressText), "5/10") << "a second before it moves";
    // The first 0.2 s passes the one-second wait, at 1.1 s in all, and the other 0.6 s lets the
    // bar finish moving from 5 to 9.
    Seconds(0.2f + 0.6f);
    EXPECT_EQ(TextOf(display->m_progressText), "9/10");
    EXPECT_EQ(heard->animationEnds, 1);
    EXPECT_FALSE(display->m_progressCompleted->activeSelf());
    // Leaves time for a popup to open, so that its absence below means something.
    Seconds(1.f);
    EXPECT_EQ(PopupController(), nullptr);
    EXPECT_EQ(heard->popups, 0);
    EXPECT_EQ(Current().m_gameCount, 1) << "the run counted for the open mission";
}

class MissionPopupTest : public MissionScreensTest,
                         public ::testing::WithParamInterface<SystemLanguage> {};

TEST_P(MissionPopupTest, AReachedMissionIsClaimedInItsPopupByTapsAndPaysOnce) {
    {
        const SystemLanguage language = GetParam();
        // Chosen before the run ends, so that the card and popup are made with this language
        // already in force.
        LanguageManager::SetLanguage(language);
        const std::string name(LanguageManager::LanguageName(language));
        MissionController* card = EndRunWith(8.f, 10.f);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(Current().m_gameCount, 0) << "a reached mission keeps its count";
        Seconds(1.5f);
        Keep("mission-card-" + name + ".png");
        EXPECT_EQ(heard->animationEnds, 1);
        // The popup follows the end of the card's animation, so it is waited for only after that
        // event has been counted.
        ASSERT_TRUE(RunUntil([] { return PopupController() != nullptr; }, 1.f));
        EXPECT_EQ(heard->popups, 1);
        MissionController* popup = PopupController();
        Frames(20);
        Keep("mission-popup-" + name + ".png");
        GameObject* claim = Find("MissionPopup/Window/RootClaim/Claim");
        ASSERT_NE(claim, nullptr);
        // Read right before the tap, so that the differences below hold the claim's payment alone.
        const int before = Game::User().m_currency;
        Tap(claim);
        EXPECT_TRUE(popup->claimUsed());
        // No mission was completed before this one, and the first claim pays 500.
        EXPECT_EQ(Game::User().m_currency - before, 500);
        EXPECT_EQ(MissionSystem::LastReward(), 500);
        EXPECT_EQ(Current().m_missionDataIndex, 2) << "the next mission is drawn at once";
        Tap(claim); // a second press, while it is still there
        EXPECT_EQ(Game::User().m_currency - before, 500);
        // The continue button is looked for only once the reward sequence has had time to show it.
        Seconds(2.2f);
        Keep("mission-reward-" + name + ".png");
        GameObject* next = popup->m_buttonContinue.Get();
        ASSERT_TRUE(next && next->activeInHierarchy());
        // The card behind shows the new mission.
        EXPECT_EQ(TextOf(card->m_missionDisplay->m_title), "Mission 2");
        Tap(next);
        Frames(2);
        EXPECT_EQ(PopupController(), nullptr);
        EXPECT_EQ(Game::User().m_currency - before, 500);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MissionPopupTest,
                         ::testing::Values(SystemLanguage::English, SystemLanguage::French));

TEST_F(MissionScreensTest, AHardMissionIsReplacedOnceByAWatchedVideo) {
    // The count starts at 1 and the run, ended with the mission still open, makes it 2, which is
    // enough for the offer.
    MissionController* card = EndRunWith(1.f, 3.f, 1); // its second ended run
    ASSERT_NE(card, nullptr);
    GameObject* replace = card->m_buttonReplace.Get();
    ASSERT_NE(replace, nullptr);
    EXPECT_TRUE(replace->activeSelf());
    EXPECT_EQ(heard->replaceOffers, 1);
    Seconds(2.f);
    // Sets the player's level and keeps it for comparison: from 2, the replacement must leave 1.
    const int level = Game::User().m_missionDifficulty = 2;
    Tap(replace);
    auto* screen = Engine::FindObjectOfType<Engine::VideoScreen>();
    ASSERT_NE(screen, nullptr);
    Keep("video-replace.png");
    Seconds(5.2f);
    Tap(screen->m_collectButton.Get());
    Frames(1);
    EXPECT_EQ(heard->replaced, 1);
    EXPECT_TRUE(card->replaceUsed());
    EXPECT_EQ(Current().m_missionDataIndex, 2);
    EXPECT_EQ(Game::User().m_missionDifficulty, level - 1);
    EXPECT_FALSE(replace->activeSelf()) << "once per card";
    // The title keeps its number because a replacement completes nothing, although the definition
    // behind it is now the second.
    EXPECT_EQ(TextOf(card->m_missionDisplay->m_title), "Mission 1");
}

TEST_F(MissionScreensTest, NoReplaceBeforeTwoEndedRunsOrWithoutVideos) {
    // One ended run in all, 0 + 1, is still below the two that the offer needs.
    MissionController* card = EndRunWith(1.f, 2.f, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->m_buttonReplace->activeSelf());
    Engine::VideoAdService::Install(
        std::make_unique<Engine::DesktopVideoAds>(Engine::DesktopVideoAds::Mode::None));
    // Three runs satisfy the count, so after this refresh only the lack of videos can keep the
    // button hidden.
    Current().m_gameCount = 3;
    card->UpdateDisplay();
    EXPECT_FALSE(card->m_buttonReplace->activeSelf());
}

TEST_F(MissionScreensTest, TheRunCounterCountsDownRoundedUpAndShowsOtherGoalsForAWhile) {
    Engine::Instantiate("MissionProgression");
    // The argument includes inactive objects, as the counter may be hidden before a run.
    auto* counter = Engine::FindObjectOfType<MissionProgressionDisplay>(true);
    ASSERT_NE(counter, nullptr);
    MissionData survive = Game::Data().m_missions[2]; // 20 seconds in one run
    ASSERT_EQ(survive.m_goal, MissionGoal::Survive);
    // Put in place before the run starts, so that the seconds are counted from its first frame.
    Game::User().m_mission = Mission(survive, 0);
    GameController::StartGame();
    Frames(1);
    EXPECT_TRUE(counter->m_root->activeSelf());
    // One frame has passed, and the little under 20 s that remains is rounded up to 20.
    EXPECT_EQ(counter->m_text->text, "20s");
    Seconds(1.5f);
    // About 18.5 s remain, which round up to 19.
    EXPECT_EQ(counter->m_text->text, "19s");
    Keep("mission-counter.png");

    // A coin mission: shown 3 s after a change, 2 s after the change that reaches it.
    Game::User().m_mission = Mission(Game::Data().m_missions[0], 0);
    MissionSystem::ProgressMission(&Current(), 3.f);
    EXPECT_EQ(counter->m_text->text, "3/10");
    // 2.9 s falls just inside the three seconds and the next 0.2 s goes just past them, which pins
    // the limit from both sides.
    Seconds(2.9f);
    EXPECT_TRUE(counter->m_root->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(counter->m_root->activeSelf());
    // Reaching the target brings the hidden counter back, now checked at 1.9 s and 2.1 s around
    // the shorter limit.
    MissionSystem::ProgressMission(&Current(), 10.f);
    Seconds(1.9f);
    EXPECT_TRUE(counter->m_root->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(counter->m_root->activeSelf());
}

TEST_F(MissionScreensTest, TheBarNeverLooksEmptierThanATenth) {
    MissionController* card = EndRunWith(0.f, 0.f);
    ASSERT_NE(card, nullptr);
    // Past the one-second wait, so the bar is read after its animation was due to start.
    Seconds(1.2f);
    MissionDataDisplay* display = card->m_missionDisplay.Get();
    // The real share is 0 of 10, yet the slider stands at 0.1, so its value must not be read back
    // as progress.
    EXPECT_FLOAT_EQ(display->m_progressBar->value(), 0.1f);
    EXPECT_FALSE(display->m_progressFill->activeSelf());
}

} // namespace
} // namespace ScreensTest
