// "SceneGame" as the player meets it, headless, driven by scripted taps: the first tap launches the
// flock, an untended flock falls out of the world, the result comes a second after the last death
// and the app root counts the run; a tap then starts the next run.
#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "RunFixture.h"
#include "app/autopilot/InputScript.h"
#include "platform/physics/Collider2D.h"
#include "run/JoinGroup.h"
#include "skins/SkinDisplay.h"

namespace RunTest {
namespace {

class SceneGameTest : public RunFixture {
protected:
    void Load() {
        runtime.LoadSceneImmediate("SceneGame");
        Log();
        Frames(1);
    }
    void Script(const std::string& p_text) { Tavvik::InputScript::LoadText(p_text, "taps.txt"); }
    std::vector<Bird*> Flock() const {
        std::vector<Bird*> out;
        if (const auto* birds = GameplayController::Birds())
            for (const auto& b : *birds)
                out.push_back(b.Get());
        return out;
    }
    // Runs frames until the condition holds or the time is up; false when it never held.
    template <class F> bool RunUntil(F p_done, float p_seconds) {
        for (int i = 0; i < static_cast<int>(p_seconds * 60.f); ++i) {
            if (p_done())
                return true;
            Frames(1);
        }
        return p_done();
    }
};

TEST_F(SceneGameTest, TheFlockWaitsOnTheBranchUntilTheFirstTap) {
    Script("0.5 tap\n1.0 key space\n");
    Load();
    ASSERT_NE(GameController::Instance(), nullptr);
    auto birds = Flock();
    ASSERT_EQ(birds.size(), 3u);
    Frames(10);
    EXPECT_FALSE(GameController::IsStarted());
    const SkinSetting* skin = GameController::Skin();
    ASSERT_NE(skin, nullptr);
    for (Bird* b : birds) {
        EXPECT_FALSE(b->m_physicsBody->simulated());
        EXPECT_TRUE(b->m_skinDisplay->Sleeping());
        EXPECT_EQ(b->Skin(), skin) << "every flock bird wears the run's skin";
        EXPECT_NE(b->GetComponentInChildren<JoinGroup>(), nullptr);
        EXPECT_FLOAT_EQ(b->transform()->position().y, 0.f) << "still on the branch";
    }

    ASSERT_TRUE(RunUntil([] { return GameController::IsStarted(); }, 1.f));
    EventLog* log = Log();
    ASSERT_GE(log->entries.size(), 3u);
    EXPECT_EQ(log->entries[0].what, "StartDelay");
    EXPECT_EQ(log->entries[1].what, "Start");
    EXPECT_EQ(log->entries[2].what, "Flap") << "the first tap also flaps";
    Frames(2);
    Engine::Transform* frame = Engine::GameObject::Find("Flock")->transform();
    for (Bird* b : birds) {
        EXPECT_TRUE(b->m_physicsBody->simulated());
        EXPECT_FALSE(b->m_skinDisplay->Sleeping());
        EXPECT_EQ(b->GetComponentInChildren<JoinGroup>(true), nullptr)
            << "flock birds offer no joining";
        EXPECT_EQ(b->transform()->parent(), frame);
    }
    EXPECT_GT(GameplayController::BirdLeader()->m_physicsBody->velocity().y, 0.f);
    Seconds(0.6f);
    EXPECT_EQ(log->Count("Flap"), 2) << "the space key taps too";
    EXPECT_EQ(log->Count("StartDelay"), 1);
    EXPECT_GT(GameController::Score(), 0);
}

TEST_F(SceneGameTest, AnUntendedFlockFallsAndTheResultFollowsTheLastDeathBySecond) {
    Script("0.3 tap\n");
    Load();
    EventLog* log = Log();
    ASSERT_TRUE(RunUntil([&] { return log->Count("GameOver") > 0; }, 6.f));
    ASSERT_EQ(log->Count("Kill"), 3);
    for (const auto& e : log->entries) {
        if (e.what == "Kill") {
            EXPECT_LT(e.y, -10.f);
        }
    }
    const double lastDeath = log->Last("Kill")->time;
    const double result = log->Last("GameOver")->time;
    EXPECT_NEAR(result - lastDeath, 1.0, 1.0 / 60.0 + 1e-6);
    EXPECT_TRUE(GameController::IsGameOver());

    const GameOverEvent& over = log->lastGameOver;
    EXPECT_EQ(over.m_score, GameController::Score());
    EXPECT_GT(over.m_score, 0);
    EXPECT_TRUE(over.m_newBestScore);
    EXPECT_EQ(over.m_timer, static_cast<int>(GameController::CurrentTime()));
    EXPECT_EQ(Game::User().m_gameCounter, 1);
    EXPECT_EQ(Game::User().m_bestScore, over.m_score);
    EXPECT_EQ(Game::User().m_playTime, over.m_timer);
    EXPECT_TRUE(std::filesystem::exists(UserData::Path())) << "the run's end is saved";
    Seconds(2.f);
    EXPECT_EQ(log->Count("GameOver"), 1);
}

TEST_F(SceneGameTest, ATapAfterTheResultStartsTheNextRunAndTheBestScoreStays) {
    Script("0.3 tap\n");
    Load();
    ASSERT_TRUE(RunUntil([] { return Game::User().m_gameCounter == 1; }, 6.f));
    const int best = Game::User().m_bestScore;
    GameController* first = GameController::Instance();

    // The second run: a tap on the result screen reloads the scene, one more starts the run.
    Engine::Input::Reset();
    Engine::Time::Reset();
    Script("1.5 tap\n4.5 tap\n");
    ASSERT_TRUE(RunUntil(
        [&] { return GameController::Instance() && GameController::Instance() != first; }, 4.4f));
    Log(); // a new recorder for the new scene
    Frames(1);
    EXPECT_FALSE(GameController::IsStarted()) << "a fresh run waits on the branch";
    EXPECT_EQ(GameplayController::BirdCount(), 3);
    ASSERT_TRUE(RunUntil([] { return Game::User().m_gameCounter == 2; }, 6.f));
    EXPECT_EQ(Game::User().m_bestScore, std::max(best, GameController::Score()));
    EXPECT_EQ(GameController::PreviousBestScore(), best);
}

// A second play of the scene in one process is the same play as the first: nothing of the first
// (bodies, contacts, pairs remembered by address) is left in the physics world to change it.
TEST_F(SceneGameTest, TwoPlaysWithOneSeedInOneProcessAreTheSamePlay) {
    std::string taps;
    for (int i = 0; i < 400; ++i)
        taps += std::to_string(0.3 + i * 0.33) + " tap\n";
    auto play = [&] {
        Game::User() = UserData();
        GameController::SetPreviousBestScore(0);
        Engine::ObjectPool::Clear();
        Engine::Input::Reset();
        Engine::Time::Reset();
        Engine::Random::InitState(77);
        Script(taps);
        Load();
        int frames = 0;
        while (Game::User().m_gameCounter < 1 && frames < 60 * 60) {
            Frames(1);
            ++frames;
        }
        std::ostringstream out;
        out << "score " << GameController::Score() << " frames " << frames << " currency "
            << Game::User().m_currency;
        return out.str();
    };
    const std::string first = play();
    const std::string second = play();
    const std::string third = play();
    EXPECT_EQ(first, second);
    EXPECT_EQ(second, third);
}

TEST_F(SceneGameTest, ATendedFlockTakesInFreeBirdsAndCoins) {
    Load();
    EventLog* log = Log();
    PlayerController* player = PlayerController::Instance();
    ASSERT_NE(player, nullptr);
    player->Touch();
    // Taps like a careful player: whenever the leader sinks below the course's line.
    float line = 0.4f;
    int tapCooldown = 0;
    for (int frame = 0; frame < 60 * 6 && !GameController::IsGameOver(); ++frame) {
        Bird* leader = GameplayController::BirdLeader();
        if (leader && tapCooldown <= 0 && leader->transform()->position().y < line &&
            leader->m_physicsBody->velocity().y < 0.f) {
            player->Touch();
            tapCooldown = 12;
        }
        --tapCooldown;
        Frames(1);
    }
    EXPECT_FALSE(GameController::IsGameOver());
    EXPECT_GE(log->Count("Join"), 1);
    EXPECT_GE(GameplayController::BirdCount(), 3);
    EXPECT_GE(log->Count("Collect"), 1);
    EXPECT_EQ(Game::User().m_currency, log->Count("Collect"));
    EXPECT_EQ(GameController::CurrencyEarned(), log->Count("Collect"));
    EXPECT_GT(GameController::Score(), 5 * 3) << "about time x speed x flock size";
}

// A tap corrects the whole flock at once. Whatever the flock's size, each bird's next flap is the
// tap's velocity plus the correction that comparing it with every other bird gives, from where
// the flock stood at the tap.
class FlockAtTap : public Engine::Component {
public:
    struct Seen {
        Bird* bird;
        Vector2 position, flap;
    };
    std::vector<Seen> birds;
    Vector2 leader;
    int taps = 0;

    void Awake() override { NotificationSystem::Subscribe(this); }
    // Published once every bird has queued its flap, before anybody moves.
    void HandleEvent(const FlapEvent&) {
        ++taps;
        birds.clear();
        for (const auto& ref : *GameplayController::Birds())
            birds.push_back({ref.Get(), ref->transform()->position(), ref->NextFlap()});
        leader = GameplayController::PlayerPosition();
    }
};

class SceneGameFlockSizeTest : public SceneGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(SceneGameFlockSizeTest, ATapCorrectsEveryBirdAsComparingEveryPairDoes) {
    const int size = GetParam();
    Script("0.2 tap\n0.5 tap\n");
    Load();
    ASSERT_TRUE(RunUntil([] { return GameController::IsStarted(); }, 1.f));
    // Free birds strewn tightly behind the leader, joined as the game joins them.
    Bird* leader = GameplayController::BirdLeader();
    Engine::Collider2D* touch = leader->GetComponent<Engine::Collider2D>();
    const Vector3 at = leader->transform()->position();
    std::mt19937 strew(static_cast<unsigned>(size));
    std::uniform_real_distribution<float> across(0.f, 1.f);
    const float side = std::sqrt(static_cast<float>(size)) * 0.3f;
    Engine::ObjectPool::Fill("Bird", size);
    while (GameplayController::BirdCount() < size) {
        const Vector3 p{at.x - 0.6f - side * across(strew), at.y + side * (across(strew) - 0.5f),
                        0.f};
        Engine::GameObject* go = Engine::ObjectPool::Spawn("Bird", p);
        go->GetComponentInChildren<JoinGroup>()->OnTriggerEnter2D(*touch);
    }
    ASSERT_EQ(GameplayController::BirdCount(), size);
    auto* seen = GameObject::Create("FlockAtTap")->AddComponent<FlockAtTap>();
    ASSERT_TRUE(RunUntil([seen] { return seen->taps == 1; }, 1.f));
    ASSERT_EQ(static_cast<int>(seen->birds.size()), size) << "nobody died before the tap";
    std::vector<FlockGrid::Entry> others;
    for (const auto& b : seen->birds)
        if (b.position != seen->leader)
            others.push_back({b.position, b.bird});
    ASSERT_EQ(static_cast<int>(others.size()), size - 1);
    const float flapY = PlayerController::Instance()->m_flapCoef.y;
    int pushed = 0;
    for (const auto& b : seen->birds) {
        const Vector2 separation = FlockGrid::SeparationBruteForce(others, b.position, b.bird);
        pushed += separation != Vector2{};
        const Vector2 expected =
            Vector2{0.f, flapY} + Bird::Correction(b.position, separation, seen->leader, size);
        ASSERT_EQ(b.flap, expected) << "the bird at " << b.position.x << "," << b.position.y;
    }
    EXPECT_GT(pushed, size / 2) << "a packed flock: most birds have close neighbours";
}

INSTANTIATE_TEST_SUITE_P(FlockSizes, SceneGameFlockSizeTest, ::testing::Values(3, 63, 64, 65, 400));

} // namespace
} // namespace RunTest
