// The leaderboard as a player meets it in "SceneGame": every game over reports its run's score to
// the configured board, best or not; signed out, nothing is reported and nothing kept; the
// leaderboard button opens the screen, which fills in once the board has arrived.
#include "RunFixture.h"
#include "app/autopilot/InputScript.h"
#include "platform/services/GameServices.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/LeaderboardScreen.h"
#include "presentation/SocialGameSystem.h"

namespace RunTest {
namespace {

// A board that remembers what was reported; answers only from Poll, like every service.
class RecordingBoard final : public Engine::GameServices {
public:
    explicit RecordingBoard(bool p_signIn) : _signIn(p_signIn) {}
    void Authenticate(std::function<void(bool)> p_done) override {
        Answer([this, p_done] {
            _signedIn = _signIn;
            p_done(_signIn);
        });
    }
    bool IsAuthenticated() const override { return _signedIn; }
    void ReportScore(std::int64_t p_score, const std::string& p_board, std::function<void(bool)> p_done,
                     const std::string&) override {
        reports.push_back({p_board, p_score});
        Answer([p_done] { p_done(true); });
    }
    void LoadBoard(const std::string&, std::function<void(Engine::LeaderboardView)> p_done) override {
        Engine::LeaderboardView view;
        view.ok = true;
        for (const auto& [board, score] : reports)
            view.top.push_back({static_cast<int>(view.top.size()) + 1, "Ann", score, 0, true});
        view.ownRank = view.top.empty() ? 0 : 1;
        Answer([p_done, view] { p_done(view); });
    }
    std::vector<std::pair<std::string, std::int64_t>> reports;

private:
    bool _signIn, _signedIn = false;
};

class LeaderboardTest : public RunFixture {
protected:
    RecordingBoard* Install(bool p_signIn) {
        auto board = std::make_unique<RecordingBoard>(p_signIn);
        RecordingBoard* raw = board.get();
        Engine::GameServices::Install(std::move(board));
        return raw;
    }
    void SetUp() override {
        RunFixture::SetUp();
        ASSERT_TRUE(Engine::Graphics::Init(true, 540, 960)); // the screen's taps land on a canvas
    }
    void TearDown() override {
        RunFixture::TearDown();
        Engine::GameServices::Install(nullptr);
        Engine::Graphics::Shutdown();
    }
    // Plays runs of an untended flock (a tap to launch, then it falls) until p_runs have ended.
    void PlayRuns(int p_runs) {
        runtime.LoadSceneImmediate("SceneGame");
        for (int run = 1; run <= p_runs; ++run) {
            Tavvik::InputScript::LoadText(Now(0.3f) + " tap\n", "taps.txt");
            for (int i = 0; i < 60 * 12 && Game::User().m_gameCounter < run; ++i)
                Frames(1);
            Seconds(1.5f); // the game-over screen starts
            if (run < p_runs) {
                Tavvik::InputScript::LoadText(Now(0.1f) + " tap\n", "again.txt");
                Seconds(2.5f); // a tap on the result reloads the scene
            }
        }
    }
    static std::string Now(float p_later) {
        return std::to_string(Engine::Time::realtimeSinceStartup + p_later);
    }
};

TEST_F(LeaderboardTest, EveryGameOverReportsItsScoreToTheConfiguredBoard) {
    RecordingBoard* board = Install(true);
    PlayRuns(2);
    ASSERT_EQ(Game::User().m_gameCounter, 2);
    ASSERT_EQ(board->reports.size(), 2u);
    for (const auto& [name, score] : board->reports)
        EXPECT_EQ(name, "tavvik.best");
    EXPECT_EQ(board->reports.back().second, GameController::Score());
}

TEST_F(LeaderboardTest, SignedOutNothingIsReportedAndTheButtonOpensNothing) {
    RecordingBoard* board = Install(false);
    Engine::LogCapture log;
    PlayRuns(1);
    EXPECT_TRUE(board->reports.empty());
    EXPECT_TRUE(log.Contains("Failed to authenticate"));
    SocialGameSystem::ShowLeaderboard();
    Frames(2);
    EXPECT_EQ(LeaderboardScreen::Current(), nullptr);
}

TEST_F(LeaderboardTest, TheScreenFillsInWhenTheBoardArrivesAndClosesOnItsButton) {
    RecordingBoard* board = Install(true);
    PlayRuns(1);
    ASSERT_EQ(board->reports.size(), 1u);
    SocialGameSystem::ShowLeaderboard();
    Frames(1);
    LeaderboardScreen* screen = LeaderboardScreen::Current();
    ASSERT_NE(screen, nullptr);
    Frames(2);
    EXPECT_TRUE(screen->loaded());
    Engine::Transform* first = screen->m_rows->GetChild(0);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->Find("Score")->gameObject()->GetComponent<Engine::Text>()->text,
              std::to_string(board->reports[0].second));
    EXPECT_FALSE(screen->m_rows->GetChild(1)->gameObject()->activeSelf());
    Engine::Ref<LeaderboardScreen> ref(screen);
    // Once the window has popped in, the player taps its close button.
    Seconds(1.f);
    Engine::Canvas::ForceUpdateCanvases();
    Vector2 c[4];
    screen->transform()->Find("Window/Close")->gameObject()->GetComponent<Engine::RectTransform>()->GetWorldCorners(c);
    const Vector2 centre = (c[0] + c[2]) * 0.5f;
    const float x = centre.x / float(Engine::Screen::width()) * 1080.f;
    const float y = (1.f - centre.y / float(Engine::Screen::height())) * 1920.f;
    Tavvik::InputScript::LoadText(Now(0.05f) + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n", "close.txt");
    Frames(6);
    EXPECT_FALSE(ref);
}

} // namespace
} // namespace RunTest
