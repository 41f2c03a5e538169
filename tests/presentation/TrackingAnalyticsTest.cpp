// What the analytics service is sent for the game's events, names and parameters in their order.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "core/Events.h"
#include "core/Game.h"
#include "core/GameData.h"
#include "core/Mission.h"
#include "core/NotificationSystem.h"
#include "platform/data/Resources.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Analytics.h"
#include "presentation/TrackingAnalytics.h"
#include "support/TempFolder.h"

using namespace Engine;
using namespace Tavvik;

namespace {

// Checks the exact text the analytics service receives for the game's events. A test publishes
// through NotificationSystem, the TrackingAnalytics component turns the event into a CustomEvent
// call, and Recorder writes that call as one line in the fixture's list. The mission must be in
// the user data before an event is published, because its name and count are read from there. The
// last test leaves the game out and reads back the file that JsonLinesAnalytics writes.
class Recorder final : public AnalyticsService {
public:
    // Keeps a reference to the caller's list, not a copy, so the list must outlive the recorder.
    explicit Recorder(std::vector<std::string>& p_lines) : _lines(p_lines) {}
    // The parameters are joined in the order given, so a change of order fails the tests: Timer 38
    // then Currency 7 gives "GameOver Timer=38 Currency=7".
    void CustomEvent(const std::string& p_name, const AnalyticsParameters& p_parameters) override {
        std::string line = p_name;
        for (const auto& [key, value] : p_parameters)
            line += " " + key + "=" +
                    std::visit(
                        [](const auto& v) {
                            // Whole numbers are written bare and strings in quotes, so a count
                            // sent as text by mistake shows up as '2' instead of 2.
                            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int>)
                                return std::to_string(v);
                            else
                                return "'" + v + "'";
                        },
                        value);
        _lines.push_back(line);
    }

private:
    std::vector<std::string>& _lines;
};

class TrackingAnalyticsTest : public ::testing::Test {
protected:
    // The user data is shared by the whole process; a fresh one makes sure no mission is left over
    // from another test.
    void SetUp() override {
        Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
        Game::User() = UserData();
        AnalyticsService::Install(std::make_unique<Recorder>(lines));
        GameObject::Create("Analytics")->AddComponent<TrackingAnalytics>();
    }
    // The component goes first, while the recorder is still there, and then the recorder, which
    // refers to a list that dies with the fixture. The definition is taken out because the game's
    // data lives on after the test.
    void TearDown() override {
        runtime.Clear();
        AnalyticsService::Install(nullptr);
        auto& missions = Game::Data().m_missions;
        std::erase_if(missions, [](const MissionData& d) { return d.m_index == kIndex; });
    }
    // Marks the definition as the test's own. TearDown erases whatever bears this index, so it
    // must not be one the game's content uses.
    static constexpr int kIndex = 4321;
    // A mission definition of its own, as the current mission.
    void GiveMission(int p_gameCount, int p_difficulty) {
        // The definition goes into the game's data and the mission points to it by index only, so
        // both are needed for a name to be found.
        MissionData data;
        data.m_index = kIndex;
        Game::Data().m_missions.insert(Game::Data().m_missions.begin(), data);
        Mission m;
        m.m_missionDataIndex = kIndex;
        m.m_gameCount = p_gameCount;
        m.m_difficulty = p_difficulty;
        Game::User().m_mission = m;
    }
    // The start of the expected name; the tests add a space and the difficulty, as in "Mission
    // 4321 2".
    std::string Name() const { return "Mission " + std::to_string(kIndex); }
    Runtime runtime;
    std::vector<std::string> lines;
};

// The event made with true adds no line, the one made with false does. MissionGameCount is a yes
// or no here: a mission with 0 games behind it sends 1, and one with 3 sends 0.
TEST_F(TrackingAnalyticsTest, OneGameStartPerRunWithTheMissionFirst) {
    GiveMission(0, 2);
    NotificationSystem::Publish(StartGameEvent(true));
    NotificationSystem::Publish(StartGameEvent(false));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "GameStart MissionName='" + Name() + " 2' MissionGameCount=1");
    Game::User().m_mission->m_gameCount = 3;
    NotificationSystem::Publish(StartGameEvent(false));
    EXPECT_EQ(lines[1], "GameStart MissionName='" + Name() + " 2' MissionGameCount=0");
}

// Two ways to have no name: no mission at all, and a mission whose index matches no definition.
// The second still counts as a mission, so its first game sends 1 where the first case sends 0.
TEST_F(TrackingAnalyticsTest, WithoutAMissionOrItsDefinitionTheNameIsEmpty) {
    NotificationSystem::Publish(StartGameEvent(false));
    Mission orphan;
    orphan.m_missionDataIndex = 987654;
    Game::User().m_mission = orphan;
    NotificationSystem::Publish(StartGameEvent(false));
    // The event takes a pointer, so it is given the mission held in the user data, which is still
    // there when the event is handled.
    NotificationSystem::Publish(MissionSuccessEvent(&*Game::User().m_mission));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"GameStart MissionName='' MissionGameCount=0",
                                        "GameStart MissionName='' MissionGameCount=1",
                                        "MissionSuccess MissionGameCount=0 MissionName=''"}));
}

// The whole list is compared, so a missing, extra or misplaced line fails, and the flap at the end
// must add none. The time 38.9 is sent as 38, cut and not rounded, and a mission's success sends
// its count as it is, 4, unlike a game start.
TEST_F(TrackingAnalyticsTest, EachReportedEventWithItsParametersInOrder) {
    GiveMission(4, 1);
    NotificationSystem::Publish(GameOverEvent(412, true, 7, 38.9f));
    NotificationSystem::Publish(MissionSuccessEvent(&*Game::User().m_mission));
    NotificationSystem::Publish(MinigameStartEvent(2));
    NotificationSystem::Publish(MinigameRetryEvent("RetryAd", 2));
    NotificationSystem::Publish(MinigameSuccessEvent(3));
    NotificationSystem::Publish(NewSkinEvent(SkinUnlockType::Promotion, 12));
    NotificationSystem::Publish(DisplayAdEvent(AdType::Currency, 0));
    NotificationSystem::Publish(WatchAdEvent(AdType::Currency, 0));
    NotificationSystem::Publish(WatchAdEvent(AdType::DoubleRewardMission, 300));
    NotificationSystem::Publish(ShareScoreEvent{});
    NotificationSystem::Publish(ShareSkinEvent{});
    NotificationSystem::Publish(FlapEvent{}); // not reported
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "GameOver Timer=38 Currency=7 Score=412",
                         "MissionSuccess MissionGameCount=4 MissionName='" + Name() + " 1'",
                         "MinigameStart Difficulty=2",
                         "MinigameRetry Type='RetryAd' Difficulty=2",
                         "MinigameSuccess Difficulty=3",
                         "NewSkin Skin='Skin12' Type='Promotion'",
                         "DisplayAd Currency=0 AdType='Currency'",
                         "WatchAd Currency=0 AdType='Currency'",
                         "WatchAd Currency=300 AdType='DoubleRewardMission'",
                         "ShareScore",
                         "ShareSkin",
                     }));
}

// The clock is passed in as a function, so the time in the file is known beforehand. The order
// Timer, Currency, Score is not alphabetical, so a writer that sorted its keys would fail.
TEST(JsonLinesAnalytics, WritesOneLinePerEventWithTimeNameAndOrderedParameters) {
    const TestSupport::TempFolder folder("analytics");
    const std::string path = (folder / "analytics.jsonl").string();
    JsonLinesAnalytics analytics(path, [] { return std::int64_t{1'800'000'000}; });
    analytics.CustomEvent("GameOver", {{"Timer", 3}, {"Currency", 1}, {"Score", 20}});
    analytics.CustomEvent("ShareScore", {});
    // The file is read while the writer is still alive, so a line must have reached the disk by
    // the time CustomEvent returns. An event without parameters still gets an empty object.
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(
        first,
        R"({"time":1800000000,"event":"GameOver","parameters":{"Timer":3,"Currency":1,"Score":20}})");
    EXPECT_EQ(second, R"({"time":1800000000,"event":"ShareScore","parameters":{}})");
}

} // namespace
