// The mission system over the game's own definitions: the first three missions in order, the
// shuffled stack after them, the reward table, the difficulty that follows the player, Session
// and Global progress across runs, Survive and Score counted while a run is played, replacing,
// and what a stored record may hold (a mission already reached, bad levels and definitions).
#include <algorithm>
#include <set>

#include "core/GameData.h"
#include "core/LanguageManager.h"
#include "core/Mission.h"
#include "missions/MissionSystem.h"
#include "support/ScreensFixture.h"

namespace ScreensTest {
namespace {

class MissionHeard : public Engine::Component {
public:
    int success = 0, update = 0, reset = 0, progression = 0;
    void Awake() override { NotificationSystem::Subscribe(this); }
    void HandleEvent(const MissionSuccessEvent&) { ++success; }
    void HandleEvent(const MissionUpdateEvent&) { ++update; }
    void HandleEvent(const MissionResetEvent&) { ++reset; }
    void HandleEvent(const MissionProgressionEvent&) { ++progression; }
};

class MissionSystemTest : public Fixture {
protected:
    // The app root as a first start makes it, with an optional stored record written first.
    void StartApp(const UserData* p_stored = nullptr) {
        if (p_stored) {
            Game::User() = *p_stored;
            Game::SaveUser();
        }
        heard = GameObject::Create("Heard")->AddComponent<MissionHeard>();
        GameObject::Create("Game")->AddComponent<Game>();
        GameObject::Create("MissionSystem")->AddComponent<MissionSystem>();
    }
    static UserData& User() { return Game::User(); }
    static Mission& Current() { return *Game::User().MissionCurrent(); }
    // Reaches the current mission and claims it; the amount paid.
    static int ReachAndClaim(int p_gameCount = 2) {
        Mission& m = Current();
        m.m_gameCount = p_gameCount;
        MissionSystem::ProgressMission(&m, static_cast<float>(m.GoalValue()));
        EXPECT_TRUE(m.Success());
        return MissionSystem::Claim(&m);
    }
    static const MissionData* Definition(int p_index) {
        for (const MissionData& d : Game::Data().m_missions)
            if (d.m_index == p_index)
                return &d;
        return nullptr;
    }
    // Makes the current mission one of p_index at p_level.
    static Mission& Use(int p_index, int p_level) {
        Game::User().m_mission = Mission(*Definition(p_index), p_level);
        return Current();
    }

    MissionHeard* heard = nullptr;
};

TEST_F(MissionSystemTest, TheFirstThreeMissionsAreOneTwoThreeThenEveryDefinitionOnce) {
    StartApp();
    ASSERT_NE(User().MissionCurrent(), nullptr);
    EXPECT_EQ(Current().m_missionDataIndex, 1);
    EXPECT_EQ(Current().m_difficulty, 0);
    EXPECT_EQ(Current().m_number, 1);
    EXPECT_TRUE(Current().m_new);
    ASSERT_EQ(User().m_missionStack.size(), 2u);
    EXPECT_EQ(User().m_missionStack[0].m_index, 2);
    EXPECT_EQ(User().m_missionStack[1].m_index, 3);
    EXPECT_EQ(ReachAndClaim(), MissionSystem::FirstReward);
    EXPECT_EQ(Current().m_missionDataIndex, 2);
    EXPECT_EQ(Current().m_number, 2);
    ReachAndClaim();
    EXPECT_EQ(Current().m_missionDataIndex, 3);
    ReachAndClaim();
    // From the fourth on, the whole list in some order, 1, 2 and 3 included, before a refill.
    const size_t all = Game::Data().m_missions.size();
    ASSERT_GE(all, 12u);
    std::set<int> met;
    for (size_t i = 0; i < all; ++i) {
        met.insert(Current().m_missionDataIndex);
        EXPECT_EQ(User().m_missionStack.size(), all - 1 - i);
        ReachAndClaim();
    }
    EXPECT_EQ(met.size(), all);
    EXPECT_EQ(User().m_missionCount, static_cast<int>(3 + all));
}

TEST_F(MissionSystemTest, TheDefinitionsCoverEveryGoalWithFiveTargetsAndBothLanguages) {
    StartApp();
    std::set<MissionGoal> goals;
    for (const MissionData& d : Game::Data().m_missions) {
        goals.insert(d.m_goal);
        EXPECT_EQ(d.m_goalValues.size(), 5u) << d.m_index;
        EXPECT_TRUE(std::is_sorted(d.m_goalValues.begin(), d.m_goalValues.end())) << d.m_index;
        for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::French}) {
            LanguageManager::SetLanguage(language);
            EXPECT_TRUE(LanguageManager::HasStringForKey(d.m_text)) << d.m_text;
        }
    }
    LanguageManager::Reset();
    EXPECT_EQ(goals.size(), 8u);
    for (int k = 1; k <= 3; ++k)
        EXPECT_NE(Definition(k), nullptr);
}

TEST_F(MissionSystemTest, RewardsComeFromTheTableAndTheFirstClaimPays500) {
    struct Case {
        int countBefore, gifts, paid;
    };
    // The index is the count after the completion.
    const Case cases[] = {{0, 0, 500},  {0, 1, 100},  {2, 0, 200}, {8, 0, 300},
                          {34, 0, 500}, {49, 0, 100}, {84, 0, 500}};
    StartApp();
    for (const Case& c : cases) {
        User().m_missionCount = c.countBefore;
        User().m_giftCounter = c.gifts;
        const int before = User().m_currency;
        EXPECT_EQ(ReachAndClaim(), c.paid) << c.countBefore;
        EXPECT_EQ(MissionSystem::LastReward(), c.paid);
        EXPECT_EQ(User().m_currency - before, c.paid);
    }
}

TEST_F(MissionSystemTest, OnlyTheReachedCurrentMissionPaysAndOnlyOnce) {
    StartApp();
    Mission& first = Current();
    EXPECT_EQ(MissionSystem::Claim(&first), 0) << "not reached yet";
    EXPECT_EQ(Current().m_missionDataIndex, 1) << "and still the current one";
    EXPECT_EQ(ReachAndClaim(), 500);
    const int currency = User().m_currency;
    // The same press again, or another popup's, finds the newly drawn mission open.
    EXPECT_EQ(MissionSystem::Claim(&first), 0);
    EXPECT_EQ(User().m_currency, currency);
    EXPECT_EQ(Current().m_missionDataIndex, 2);
    EXPECT_EQ(User().m_missionCount, 1);
}

TEST_F(MissionSystemTest, TheLevelFollowsThePlayerFromTheThirdSuccessAndStaysInRange) {
    struct Case {
        int countBefore, gameCount, level, after;
    };
    const Case cases[] = {
        {0, 0, 2, 2}, {1, 9, 2, 2},  // the first two successes change nothing
        {2, 0, 2, 3}, {2, 1, 4, 4},  // quick: one up, never past 4
        {2, 2, 2, 2}, {5, 3, 1, 1},  // two or three runs: it stays
        {5, 4, 3, 2}, {5, 7, 0, 0},  // slow: one down, never below 0
        {5, 0, 9, 4}, {5, 5, -3, 0}, // a stored level out of range counts as its end
    };
    StartApp();
    for (const Case& c : cases) {
        Use(5, 0);
        User().m_missionCount = c.countBefore;
        User().m_missionDifficulty = c.level;
        Current().m_gameCount = c.gameCount;
        MissionSystem::ProgressMission(&Current(), 1e6f);
        EXPECT_EQ(User().m_missionDifficulty, c.after)
            << c.countBefore << " " << c.gameCount << " " << c.level;
        EXPECT_EQ(Current().m_progression, static_cast<float>(Current().GoalValue()))
            << "progress never passes the target";
    }
}

TEST_F(MissionSystemTest, ReplacingDropsOneLevelAndTheDefinitionDoesNotComeBack) {
    StartApp();
    User().m_missionDifficulty = 0;
    MissionSystem::Replace();
    EXPECT_EQ(User().m_missionDifficulty, 0);
    EXPECT_EQ(Current().m_missionDataIndex, 2) << "a replaced first mission gives way to the next";
    User().m_missionDifficulty = 3;
    MissionSystem::Replace();
    EXPECT_EQ(User().m_missionDifficulty, 2);
    EXPECT_EQ(Current().m_missionDataIndex, 3);
    EXPECT_EQ(Current().m_difficulty, 2);
}

TEST_F(MissionSystemTest, AStoredMissionAlreadyReachedCountsOnceAtStartUp) {
    UserData stored;
    stored.m_missionCount = 4;
    stored.m_missionDifficulty = 2;
    stored.m_mission = Mission();
    stored.m_mission->m_missionDataIndex = 5;
    stored.m_mission->m_difficulty = 1;
    stored.m_mission->m_progression = 200.f; // target 200 at level 1
    stored.m_mission->m_number = 5;
    StartApp(&stored);
    ASSERT_NE(User().MissionCurrent(), nullptr);
    EXPECT_TRUE(Current().Success()) << "reached, ready to claim";
    EXPECT_EQ(User().m_missionCount, 4) << "counted when it was reached, not again";
    EXPECT_EQ(User().m_missionDifficulty, 2);
    EXPECT_EQ(heard->success, 0);
    MissionSystem::RefreshMission(); // the menu's refresh
    EXPECT_EQ(User().m_missionCount, 4);
    EXPECT_EQ(ReachAndClaim(), 100); // missionReward[4]
}

TEST_F(MissionSystemTest, BadStoredLevelsAndDefinitionsAreNeverReadPastTheirEnd) {
    UserData stored;
    stored.m_missionCount = 5;
    stored.m_missionDifficulty = 11;
    stored.m_mission = Mission();
    stored.m_mission->m_missionDataIndex = 2;
    stored.m_mission->m_difficulty = 7; // no such target
    MissionData unknown;
    unknown.m_index = 999;
    unknown.m_goalValues = {1, 2, 3, 4, 5};
    MissionData shortOne;
    shortOne.m_index = 4;
    shortOne.m_goalValues = {1}; // a copy with too few targets
    stored.m_missionStack = {unknown, shortOne};
    StartApp(&stored);
    ASSERT_NE(User().MissionCurrent(), nullptr);
    EXPECT_NE(Current().m_missionDataIndex, 999);
    EXPECT_EQ(Current().m_difficulty, 4);
    EXPECT_EQ(User().m_missionDifficulty, 4);
    for (const MissionData& d : User().m_missionStack) {
        EXPECT_NE(d.m_index, 999);
        EXPECT_EQ(d.m_goalValues.size(), 5u);
    }
}

TEST_F(MissionSystemTest, SessionProgressStartsOverEachRunAndGlobalProgressCarries) {
    StartApp();
    MakeRun();
    Frames(1);
    Mission& global = Use(1, 0);
    global.m_progression = 4.f;
    StartAndPlay(0.1f);
    EXPECT_EQ(global.m_progression, 4.f);
    EXPECT_EQ(global.m_progressionPrevious, 4.f);
    EXPECT_EQ(heard->reset, 1);

    runtime.Clear();
    StartApp();
    MakeRun();
    Frames(1);
    Mission& session = Use(9, 0);
    session.m_progression = 3.f;
    StartAndPlay(0.1f);
    EXPECT_EQ(session.m_progression, 0.f);
    EXPECT_EQ(session.m_progressionPrevious, 0.f);
}

TEST_F(MissionSystemTest, ScoreReplacesTheProgressAndIsReachedTheFrameAfter) {
    StartApp();
    MakeRun();
    Frames(1);
    Mission& score = Use(4, 4); // 500 points in one run
    GameController::StartGame();
    Frames(1);
    GameController::IncrementScore(499.f - static_cast<float>(GameController::Score()));
    Frames(1);
    EXPECT_EQ(score.m_progression, 499.f);
    GameController::IncrementScore(2.f);
    Frames(1);
    EXPECT_GE(score.m_progression, 501.f) << "the score replaces the progress";
    EXPECT_FALSE(score.Success());
    Frames(1);
    EXPECT_TRUE(score.Success());
    EXPECT_EQ(heard->success, 1);
}

TEST_F(MissionSystemTest, SurviveCountsRealSecondsOnlyWhileTheRunIsPlayed) {
    StartApp();
    MakeRun();
    Frames(1);
    Mission& survive = Use(3, 0); // 20 seconds in one run
    Seconds(1.f);
    EXPECT_EQ(survive.m_progression, 0.f) << "not before the run starts";
    GameController::StartGame();
    Engine::Time::timeScale = 0.f; // a frozen game still counts real seconds, without dividing
    Seconds(2.f);
    Engine::Time::timeScale = 1.f;
    EXPECT_NEAR(survive.m_progression, 2.f, 0.05f);
    GameController::SetIsPaused(true);
    Seconds(1.f);
    EXPECT_NEAR(survive.m_progression, 2.f, 0.05f) << "nothing while paused";
    GameController::SetIsPaused(false);
    Seconds(18.2f);
    EXPECT_TRUE(survive.Success());
}

} // namespace
} // namespace ScreensTest
