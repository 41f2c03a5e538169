// The observer counts run events for the current mission while a run is being played, with the
// skin, action and context conditions of its definition.
#include "missions/MissionObserver.h"
#include "core/GameData.h"
#include "core/Mission.h"
#include "core/SkinSetting.h"
#include "missions/MissionSystem.h"
#include "support/ScreensFixture.h"

namespace ScreensTest {
namespace {

class MissionObserverTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        GameObject::Create("Game")->AddComponent<Game>();
        GameObject::Create("MissionSystem")->AddComponent<MissionSystem>();
        MakeRun();
        Frames(1);
    }
    // A mission of a definition like the game's, with its conditions, at level 0.
    Mission& Use(MissionGoal p_goal, bool p_skin = false, bool p_action = false,
                 bool p_context = false) {
        MissionData data = Game::Data().m_missions.front();
        data.m_goal = p_goal;
        data.m_goalValues = {3, 4, 5, 6, 7};
        data.m_conditionSkin = p_skin;
        if (p_skin)
            data.m_text = "mission.join.skin"; // names the skin
        data.m_conditionAction = p_action;
        data.m_conditionContext = p_context;
        data.m_type = MissionType::Global;
        Game::User().m_mission = Mission(data, 0);
        return *Game::User().MissionCurrent();
    }
    static void Publish(const auto& p_event) { NotificationSystem::Publish(p_event); }
};

TEST_F(MissionObserverTest, ThereIsOneObserverAndItSurvivesSceneLoads) {
    auto observers = Engine::FindObjectsOfType<MissionObserver>();
    ASSERT_EQ(observers.size(), 1u);
    EXPECT_TRUE(observers[0]->gameObject()->dontDestroyOnLoad());
    GameObject::Create("MissionSystem")->AddComponent<MissionSystem>();
    EXPECT_EQ(Engine::FindObjectsOfType<MissionObserver>().size(), 1u);
}

TEST_F(MissionObserverTest, EachGoalCountsItsOwnEventOnlyWhileARunIsPlayed) {
    struct Case {
        MissionGoal goal;
        void (*publish)();
    };
    const Case cases[] = {
        {MissionGoal::Collect, [] { Publish(CollectEvent{}); }},
        {MissionGoal::Goal4, [] { Publish(FlapEvent{}); }},
        {MissionGoal::Goal5, [] { Publish(CloudThunderEvent{}); }},
        {MissionGoal::Goal1, [] { Publish(JoinEvent(nullptr, nullptr)); }},
    };
    for (const Case& c : cases) {
        Mission& m = Use(c.goal);
        c.publish(); // before the run: nothing
        EXPECT_EQ(m.m_progression, 0.f);
    }
    GameController::StartGame();
    for (const Case& c : cases) {
        Mission& live = Use(c.goal);
        c.publish();
        EXPECT_EQ(live.m_progression, 1.f) << static_cast<int>(c.goal);
        GameController::SetIsPaused(true);
        c.publish();
        GameController::SetIsPaused(false);
        GameController::SetIsResuming(true);
        c.publish();
        GameController::SetIsResuming(false);
        EXPECT_EQ(live.m_progression, 1.f) << "paused or resuming: nothing";
        // Another goal's event counts nothing.
        for (const Case& other : cases)
            if (other.goal != c.goal)
                other.publish();
        EXPECT_EQ(live.m_progression, 1.f);
        c.publish();
        c.publish();
        EXPECT_TRUE(live.Success());
        c.publish();
        EXPECT_EQ(live.m_progression, 3.f) << "a reached mission counts no more";
    }
}

TEST_F(MissionObserverTest, ConditionsOfSkinActionAndWeather) {
    GameController::StartGame();
    // Without rain, a coin in the rain is not there to count; alone is the neutral flock of one.
    Mission& rain = Use(MissionGoal::Collect, false, false, true);
    Publish(CollectEvent{});
    EXPECT_EQ(rain.m_progression, 0.f);
    Mission& alone = Use(MissionGoal::Collect, false, true, false);
    Publish(CollectEvent{});
    EXPECT_EQ(alone.m_progression, 1.f);
    // Birds of the named skin count for a join mission with a skin; other birds join for nothing.
    Mission& skin = Use(MissionGoal::Goal1, true);
    const SkinSetting* named = SkinSetting::Find(Game::Data().m_skins, skin.m_conditionSkin);
    ASSERT_NE(named, nullptr) << "the named skin is the player's own";
    EXPECT_TRUE(SkinSetting::IsOwned(Game::Data().m_skins, Game::User(), named->m_id));
    const SkinSetting* other = nullptr;
    for (const SkinSetting& s : Game::Data().m_skins)
        if (s.m_id != named->m_id)
            other = &s;
    Publish(JoinEvent(nullptr, const_cast<SkinSetting*>(other)));
    EXPECT_EQ(skin.m_progression, 0.f);
    Publish(JoinEvent(nullptr, const_cast<SkinSetting*>(named)));
    EXPECT_EQ(skin.m_progression, 1.f);
    // Its description names the skin.
    EXPECT_NE(skin.Description().find(named->m_name), std::string::npos) << skin.Description();
}

TEST_F(MissionObserverTest, SpeedWeightedFlightCountsEveryFrameOfPlay) {
    Mission& flight = Use(MissionGoal::Goal2, false, true);
    Seconds(0.5f);
    EXPECT_EQ(flight.m_progression, 0.f);
    GameController::StartGame();
    Seconds(2.f);
    EXPECT_NEAR(flight.m_progression, 2.f, 0.05f); // no flock: a speed of 1
    Seconds(1.2f);
    EXPECT_TRUE(flight.Success());
}

} // namespace
} // namespace ScreensTest
