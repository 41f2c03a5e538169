// The autopilot: its planner keeps a flyer clear of what lies ahead, and in the real game scene it
// passes patterns, starts the next runs by itself and reports them, the same way for one seed.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "app/autopilot/Bot.h"
#include "app/autopilot/RunReport.h"
#include "core/CryptoSystem.h"
#include "core/Game.h"
#include "core/GameData.h"
#include "core/NotificationSystem.h"
#include "core/SaveFile.h"
#include "core/SkinSetting.h"
#include "core/UserData.h"
#include "platform/data/Resources.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/runtime/Application.h"
#include "presentation/SocialGameSystem.h"
#include "support/LevelFixture.h"
#include "support/TempFolder.h"

namespace LevelTest {
namespace {

// ---- the planner alone --------------------------------------------------------------------------

// A shape as it is p_t seconds on.
BotPlanner::Shape Advance(const BotPlanner::Shape& p_shape, float p_t) {
    // The copy keeps the size, velocity, spin and wave settings; only the pose and the phase are
    // moved on below.
    BotPlanner::Shape n = p_shape;
    Vector2 shift = p_shape.velocity * p_t;
    // The wave adds the difference of two sines, so the shift is zero at p_t = 0 whatever phase
    // the shape starts with.
    if (p_shape.waveMagnitude > 0)
        shift.y += p_shape.waveMagnitude * (std::sin(p_shape.wavePhase + p_shape.waveRate * p_t) -
                                            std::sin(p_shape.wavePhase));
    n.pivot = p_shape.pivot + shift;
    // CentreAt is asked on the unmoved shape, so p_t counts from the start of the flight and not
    // from the frame before.
    n.centre = p_shape.CentreAt(p_t);
    n.angle = p_shape.angle + p_shape.spin * p_t;
    // The phase moves on too, so a prediction made from the advanced shape continues the same wave
    // instead of starting it again.
    n.wavePhase = p_shape.wavePhase + p_shape.waveRate * p_t;
    return n;
}

// Flies a flyer with the planner's own motion model, asking it every frame; false at a touch.
bool FlyThrough(BotPlanner& p_planner, BotPlanner::Flyer p_flyer, int p_frames,
                float* p_lowest = nullptr) {
    const float dt = p_planner.settings.dt;
    // A copy is needed because the planner's own list is rebuilt on every frame. Advancing from
    // these originals keeps rounding errors from piling up. After the call the planner holds the
    // shapes of the last frame flown.
    const std::vector<BotPlanner::Shape> shapes = p_planner.shapes;
    // Far enough back that a tap is allowed on frame 0: 0 - (-10) = 10, which is at least 2.
    int lastTap = -10;
    for (int frame = 0; frame < p_frames; ++frame) {
        p_planner.shapes.clear();
        for (const BotPlanner::Shape& s : shapes)
            p_planner.shapes.push_back(Advance(s, frame * dt));
        // The second argument says whether a tap is possible now. After a tap on frame 5 it is
        // false on frame 6 and true again on frame 7.
        if (p_planner.Decide(p_flyer, frame - lastTap >= 2)) {
            lastTap = frame;
            // A flap replaces the vertical speed and does not add to it, so a tap gives the same
            // climb from a dive as from level flight.
            p_flyer.vy = p_flyer.flapSpeed;
        }
        // The fall is capped before gravity is added, so the speed used for the move can pass -10
        // by one step of gravity. Speed changes before position; another order would give a
        // different path.
        p_flyer.vy = std::max(p_flyer.vy, -10.f);
        p_flyer.vy += p_flyer.gravity * dt;
        p_flyer.position.y += p_flyer.vy * dt;
        p_flyer.position.x += p_flyer.vx * dt;
        if (p_lowest)
            *p_lowest = std::min(*p_lowest, p_flyer.position.y);
        // The flyer has already moved to the end of this frame, so the original shapes are tested
        // at frame + 1, while the planner decided on their places at frame.
        for (const BotPlanner::Shape& s : shapes)
            if (s.Hits(p_flyer.position, p_flyer.radius, (frame + 1) * dt))
                return false;
    }
    // Only touches with shapes count here. The floor is not tested, so a caller that cares about
    // it passes p_lowest and checks the height itself.
    return true;
}

// The half sizes reach from the centre to the edges. The pivot is not set, so a box that spins
// needs its pivot set by the caller.
BotPlanner::Shape Box(Vector2 p_centre, Vector2 p_half, float p_angle = 0) {
    BotPlanner::Shape s;
    s.box = true;
    s.centre = p_centre;
    s.half = p_half;
    s.angle = p_angle;
    return s;
}

// With these numbers one flap climbs about 6.5 * 6.5 / (2 * 19.62) = 1.08 units and takes a third
// of a second to reach its top.
BotPlanner::Flyer Leader(float p_y = 0) {
    BotPlanner::Flyer f;
    f.position = {0, p_y};
    f.vx = 3;
    f.gravity = -19.62f;
    f.flapSpeed = 6.5f;
    f.radius = 0.3f;
    return f;
}

TEST(BotPlanner, ClimbsAndDivesThroughAWallOfGaps) {
    BotPlanner planner;
    // Walls every 3 units with gaps of 2.6 at heights that zigzag.
    const float centres[] = {2.0f, -1.0f, 1.5f, -1.5f, 0.5f};
    // The walls stand at x = 3, 6, 9, 12 and 15. For the first, c = 2: the upper box starts at 9.3
    // - 6 = 3.3 and the lower one ends at -5.3 + 6 = 0.7, which leaves the gap of 2.6. At a speed
    // of 3 the flyer has one second from wall to wall.
    for (int i = 0; i < 5; ++i) {
        float x = 3.f + 3.f * i, c = centres[i];
        planner.shapes.push_back(Box({x, c + 1.3f + 6.f}, {0.4f, 6.f}));
        planner.shapes.push_back(Box({x, c - 1.3f - 6.f}, {0.4f, 6.f}));
    }
    EXPECT_TRUE(FlyThrough(planner, Leader(), 60 * 6));
}

TEST(BotPlanner, WaitsForATurningLogAndKeepsOffTheFloor) {
    BotPlanner planner;
    BotPlanner::Shape log = Box({4, 0.5f}, {1.4f, 0.2f});
    log.spin = 70;
    // The pivot lies on the centre, so the log turns in place.
    log.pivot = log.centre;
    planner.shapes.push_back(log);
    // This box reaches down to 7.5 - 5.5 = 2. The upright log reaches up to 0.5 + 1.4 = 1.9, so
    // the way over it closes during each turn and the flyer must time its pass or go below.
    planner.shapes.push_back(Box({4, 7.5f}, {0.4f, 5.5f})); // a ceiling over the log
    float lowest = 0;
    EXPECT_TRUE(FlyThrough(planner, Leader(), 60 * 4, &lowest));
    // FlyThrough does not end at the floor, so without this check a flight that dropped under
    // everything would pass.
    EXPECT_GT(lowest, planner.settings.floor);
}

TEST(BotPlanner, DodgesAMoverByWhereItWillBe) {
    BotPlanner planner;
    // The hawk flies at the leader's starting height and they close at 3 + 2.5 = 5.5 units a
    // second, so they meet after about 1.6 s near x = 4.9, far from where the hawk is first seen.
    BotPlanner::Shape hawk = Box({9, 0.4f}, {0.55f, 0.3f});
    hawk.velocity = {-2.5f, 0};
    planner.shapes.push_back(hawk);
    BotPlanner::Shape wasp;
    wasp.centre = {13, 0.5f};
    wasp.half = {0.36f, 0};
    wasp.velocity = {-1.5f, 0};
    wasp.waveMagnitude = 0.9f;
    // One full swing takes 2 / 0.6, about 3.3 s, so the wasp's height changes noticeably before
    // the flyer reaches it.
    wasp.waveRate = 0.6f * Engine::Mathf::PI;
    planner.shapes.push_back(wasp);
    EXPECT_TRUE(FlyThrough(planner, Leader(0.4f), 60 * 4));
}

// ---- the report
// -----------------------------------------------------------------------------------

// Skins owned by the ownership rule, as the summary counts them.
int OwnedSkins() {
    int owned = 0;
    for (const SkinSetting& skin : Game::Data().m_skins)
        owned += skin.IsOwned() ? 1 : 0;
    return owned;
}

class RunReportTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The quit request is shared by the whole process; one left by an earlier test would break
        // the checks that no quit has been asked for yet.
        Application::ResetQuit();
        file = (folder / "report.txt").string();
    }
    void TearDown() override {
        // The report is closed while the fixture's scene still stands, also when a failed
        // assertion left the test early.
        RunReport::Close();
        Application::ResetQuit();
        LevelFixture::TearDown();
    }
    std::string Text() const {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    TestSupport::TempFolder folder{"report"};
    std::string file;
};

TEST_F(RunReportTest, ARunThatFallsOutOfTheWorldIsReportedWithItsCountsAndTheSummaryComesLast) {
    ASSERT_TRUE(RunReport::Open(file));
    RunReport::SetRunLimit(1);
    MakeRun();
    StartRun();
    Seconds(2);
    NotificationSystem::Publish(CollectEvent());
    NotificationSystem::Publish(CollectEvent());
    GameObject* free = Object("Free bird", {3, 1, 0});
    auto* body = free->AddComponent<Rigidbody2D>();
    // Without gravity the newcomer stays where it was put, so only the published events decide its
    // fate.
    body->SetGravityScale(0);
    Bird* stranger = free->AddComponent<Bird>();
    stranger->m_physicsBody.Reset(body);
    NotificationSystem::Publish(JoinEvent(stranger, nullptr));
    Frames(1);
    NotificationSystem::Publish(KillEvent(stranger)); // an obstacle takes the newcomer
    // The newcomer's death did not end the run, and the leader's height makes the reported end
    // "fall" rather than "obstacle".
    leader->transform()->SetPosition({6, -10.5f, 0}); // and the leader falls out of the world
    Frames(1);
    EXPECT_TRUE(GameController::IsGameOver());
    EXPECT_FALSE(Application::quitRequested());
    Seconds(1.1f); // the result comes a second later
    // One run was asked for: the session ends once the game-over screen has reported the run's
    // score (this scene has no screen, so the test reports), or ten seconds on without a report.
    EXPECT_FALSE(Application::quitRequested());
    SocialGameSystem::ReportScore(GameController::Score(), "");
    Frames(1);
    EXPECT_TRUE(Application::quitRequested());
    RunReport::Close();
    // The score is read back from the result, so the text below checks that both lines agree on
    // it, not which value it has. With one run, best and mean equal that score.
    const int score = RunReport::Results().front().score;
    EXPECT_EQ(Text(),
              "{\"run\":1,\"score\":" + std::to_string(score) +
                  ",\"seconds\":2.0,\"coins\":2,\"max_flock\":2,\"joined\":1,\"end\":\"fall\"}\n"
                  "{\"summary\":true,\"runs\":1,\"best\":" +
                  std::to_string(score) + ",\"mean_score\":" + std::to_string(score) +
                  ".0,\"mean_seconds\":2.0" + ",\"missions\":0,\"gifts\":0,\"skins\":" +
                  std::to_string(OwnedSkins()) + ",\"minigames\":0,\"videos\":0,\"shares\":0}\n");
}

TEST_F(RunReportTest, AnObstacleEndsARunAndQuittingCutsTheNextShort) {
    ASSERT_TRUE(RunReport::Open(file));
    MakeRun();
    StartRun();
    Seconds(1);
    NotificationSystem::Publish(KillEvent(leader)); // touched where it flies
    Seconds(1.1f);
    // An assertion, because the next line reads the first result and must not do so on an empty
    // list.
    ASSERT_EQ(RunReport::Results().size(), 1u);
    EXPECT_EQ(RunReport::Results()[0].end, "obstacle");
    // The next run, cut short by the game closing.
    ObjectPool::Clear();
    // The first run's pooled objects and scene go before MakeRun builds another in the same
    // process; the report stays open and numbers the new run 2.
    runtime.Clear();
    MakeRun();
    StartRun();
    Seconds(0.5f);
    // Closing in mid-run records the unfinished run. The tolerance of 0.02 s below is little more
    // than one frame at sixty a second.
    RunReport::Close();
    ASSERT_EQ(RunReport::Results().size(), 2u);
    EXPECT_EQ(RunReport::Results()[1].end, "quit");
    EXPECT_EQ(RunReport::Results()[1].run, 2);
    EXPECT_NEAR(RunReport::Results()[1].seconds, 0.5f, 0.02f);
}

TEST_F(RunReportTest, AReportThatCannotBeWrittenIsRefusedWithItsReason) {
    std::string error;
    EXPECT_FALSE(RunReport::Open((folder / "no-such-folder" / "report.txt").string(), &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    EXPECT_FALSE(RunReport::IsOpen());
    // With no runs the means are 0.0 and not the result of a division by zero, and the counts from
    // missions to shares are left out.
    EXPECT_EQ(RunReport::FormatSummary({}),
              "{\"summary\":true,\"runs\":0,\"best\":0,\"mean_score\":0.0,\"mean_seconds\":0.0}");
}

// ---- the autopilot in the game ------------------------------------------------------------------

// The game itself, headless, with the bot: the report it writes (empty when it failed).
std::string PlayGame(const std::filesystem::path& p_folder, const std::string& p_arguments) {
    std::filesystem::create_directories(p_folder / "data");
    const std::filesystem::path report = p_folder / "report.txt";
    const std::string command =
        std::string(TAVVIK_BINARY) + " --headless --scene SceneGame --size 90x160 --data-dir " +
        (p_folder / "data").string() + " --report " + report.string() + " " + p_arguments + " > " +
        (p_folder / "out.txt").string() + " 2>&1";
    // This blocks until the game exits, so p_arguments must hold a limit such as --runs or
    // --seconds. A non-zero exit gives an empty report, which the callers treat as failure.
    if (std::system(command.c_str()) != 0)
        return "";
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class BotGame : public ::testing::Test {
protected:
    TestSupport::TempFolder folder{"bot"};
};

TEST_F(BotGame, PlaysRunsPastThePatternsAndReportsThemTheSameWayForOneSeed) {
    // Each game gets its own folder, so the second does not start from the save the first left
    // behind.
    const std::string first = PlayGame(folder / "a", "--bot --runs 2 --seed 7");
    const std::string second = PlayGame(folder / "b", "--bot --runs 2 --seed 7");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);

    // The raw strings use the delimiter re because the pattern contains a bracket followed by a
    // quote, after "quit", which would end a plain raw string.
    const std::regex line(
        R"re(\{"run":(\d+),"score":(\d+),"seconds":(\d+\.\d),"coins":(\d+),"max_flock":(\d+),)re"
        R"re("joined":(\d+),"end":"(obstacle|fall|quit)"\})re");
    const std::regex summary(
        R"re(\{"summary":true,"runs":2,"best":(\d+),"mean_score":\d+\.\d,"mean_seconds":\d+\.\d,)re"
        R"re("missions":\d+,"gifts":0,"skins":\d+,"minigames":\d+,"videos":\d+,"shares":\d+\})re");
    std::istringstream lines(first);
    std::string text;
    std::vector<std::smatch> runs;
    std::vector<std::string> kept;
    while (std::getline(lines, text))
        kept.push_back(text);
    // Two runs and the summary; the indexing below relies on this count.
    ASSERT_EQ(kept.size(), 3u) << first;
    float longest = 0;
    for (int i = 0; i < 2; ++i) {
        // The match points into kept[i], so that string has to stay unchanged while m is read.
        std::smatch m;
        ASSERT_TRUE(std::regex_match(kept[i], m, line)) << kept[i];
        EXPECT_EQ(std::stoi(m[1]), i + 1);
        // Only the longer run has to get far, so one early crash does not fail the test.
        longest = std::max(longest, std::stof(m[3]));
    }
    EXPECT_TRUE(std::regex_match(kept[2], summary)) << kept[2];
    // The hand-placed start takes some twelve seconds; beyond it the bot meets the patterns.
    EXPECT_GT(longest, 25.f) << first;
}

// Six seconds end inside the hand-placed start, before the patterns, so the run is still going
// when the game closes.
TEST_F(BotGame, ClosingTheGameMidRunReportsTheRunAsQuit) {
    const std::string report = PlayGame(folder, "--bot --seconds 6 --seed 3");
    EXPECT_NE(report.find("\"end\":\"quit\"}"), std::string::npos) << report;
    EXPECT_NE(report.find("{\"summary\":true,\"runs\":1,"), std::string::npos) << report;
}

// ---- the autopilot in the hook minigame ---------------------------------------------------------

TEST_F(BotGame, FromASaveWithCoinsItPlaysTheMinigameBetweenRunsAndWinsASkin) {
    // The save the game reads: 5 000 coins, under the game's own key.
    Engine::Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
    // The key stays empty if the scene has no such component, and the size check then stops the
    // test before a save is written.
    std::string key;
    for (const auto& component :
         Engine::Resources::LoadJson("scenes/SceneInit.json")["objects"][0]["components"])
        if (component.value("type", "") == "CryptoSystem")
            key = component.value("m_keyLocal", "");
    ASSERT_EQ(key.size(), CryptoSystem::KeyBytes);
    // PlayGame uses the data folder under the folder it is given, so this path must match it for
    // the game to find the save.
    const std::filesystem::path data = folder / "coins" / "data";
    std::filesystem::create_directories(data);
    UserData rich;
    rich.m_currency = 5000;
    ASSERT_TRUE(SaveFile::Save(rich, (data / "user.dat").string(), key));

    const std::string report = PlayGame(folder / "coins", "--bot --runs 3 --seed 8");
    ASSERT_FALSE(report.empty());
    // The first digit must be 1 to 9, so a report with "minigames":0 does not match.
    const std::regex played(R"re("minigames":([1-9]\d*),)re");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(report, m, played)) << report;

    UserData saved;
    SaveFile::Load(saved, (data / "user.dat").string(), key);
    EXPECT_EQ(saved.m_minigameCount, std::stoi(m[1]));
    int won = 0;
    // An identifier without a matching skin is passed over, and skins obtained in other ways do
    // not count as won.
    for (int id : saved.m_skins)
        if (const SkinSetting* skin = SkinSetting::Find(Game::Data().m_skins, id))
            won += skin->m_availability == Availability::MiniGame;
    EXPECT_GE(won, 1) << "a minigame skin is owned in the save";
    EXPECT_NE(saved.m_newSkin, 0);
}

} // namespace
} // namespace LevelTest
