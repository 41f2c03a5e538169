// The run controller: one start per scene, the score and its rounding, the best score, the frame
// rate of the screens after a run, coins and the run's skin; neutral answers with no run loaded.
#include "RunFixture.h"
#include "core/SkinSetting.h"
#include "platform/runtime/Tween.h"

namespace RunTest {
namespace {

using RunControllerTest = RunFixture;

// With no run loaded, the controller answers like a finished run: not started, but over. The calls
// that would change a run do nothing, so callers need no check of their own.
TEST_F(RunControllerTest, NeutralAnswersWithoutARun) {
    EXPECT_FALSE(GameController::IsStarted());
    EXPECT_TRUE(GameController::IsGameOver());
    EXPECT_FALSE(GameController::IsPaused());
    EXPECT_FALSE(GameController::IsResuming());
    EXPECT_FALSE(GameController::IsBestScore());
    EXPECT_EQ(GameController::Score(), 0);
    EXPECT_FLOAT_EQ(GameController::CurrentTime(), 0.f);
    EXPECT_EQ(GameController::CurrencyEarned(), 0);
    EXPECT_EQ(GameController::Skin(), nullptr);
    EXPECT_TRUE(Game::IsGameOver()) << "the app root saves coins at once";
    GameController::StartGame();
    GameController::GameOver();
    GameController::IncrementScore(5.f);
    EXPECT_EQ(GameController::Score(), 0);
}

TEST_F(RunControllerTest, OneStartPerSceneAndNoneAfterTheEnd) {
    EventLog* log = Log();
    MakeFlock({{0, 0}});
    Frames(1);
    EXPECT_FALSE(GameController::IsGameOver()) << "a loaded run is not over before it starts";
    GameController::StartGame();
    GameController::StartGame();
    EXPECT_EQ(log->Count("StartDelay"), 1);
    EXPECT_EQ(log->Count("Start"), 1);
    GameController::GameOver();
    GameController::GameOver();
    // GameOver publishes its event about a second after the call, so the count is taken after 1.1
    // s; the second call must not add another.
    Seconds(1.1f);
    EXPECT_EQ(log->Count("GameOver"), 1);
    GameController::StartGame();
    EXPECT_EQ(log->Count("StartDelay"), 1) << "a tap after the end starts nothing";
    // Started stays true after the end, so a run in progress is one that is started and not over.
    EXPECT_TRUE(GameController::IsStarted());
    EXPECT_TRUE(GameController::IsGameOver());
}

TEST_F(RunControllerTest, TheScoreIsCutTowardZeroAndATieIsNoBest) {
    EventLog* log = Log();
    Game::User().m_bestScore = 99;
    MakeFlock({{0, 0}});
    Frames(1);
    GameController::StartGame();
    EXPECT_EQ(GameController::PreviousBestScore(), 99);
    const float already = static_cast<float>(GameController::Score());
    // Adds what is missing to 99.99, so that rounding to the nearest would give 100 while cutting
    // gives 99, which merely equals the best of 99.
    GameController::IncrementScore(99.99f - already);
    EXPECT_EQ(GameController::Score(), 99);
    GameController::GameOver();
    Seconds(1.1f);
    ASSERT_EQ(log->Count("GameOver"), 1);
    EXPECT_EQ(log->lastGameOver.m_score, 99);
    EXPECT_FALSE(log->lastGameOver.m_newBestScore) << "equal to the best is not a best";
    EXPECT_FALSE(GameController::IsBestScore());
}

TEST_F(RunControllerTest, TheClockAndTheScoreStandStillWhilePaused) {
    MakeFlock({{0, 0}, {1, 0}});
    Frames(1);
    GameController::StartGame();
    Seconds(1.f);
    const float time = GameController::CurrentTime();
    const int score = GameController::Score();
    EXPECT_NEAR(time, 1.f, 0.02f);
    // 1 s times speed 1 times two birds is 2. The margin of 1 is needed because a sum just below 2
    // is cut to 1.
    EXPECT_NEAR(GameController::Score(), 2, 1) << "one second, speed 1, two birds";
    GameController::SetIsPaused(true);
    Seconds(1.f);
    EXPECT_FLOAT_EQ(GameController::CurrentTime(), time);
    EXPECT_EQ(GameController::Score(), score);
    GameController::SetIsPaused(false);
    Seconds(0.5f);
    EXPECT_GT(GameController::CurrentTime(), time);
}

TEST(RunFrameRateTest, ScreensAfterASlowRunPlayAtThirty) {
    struct Case {
        int frames;
        float seconds;
        int rate;
    };
    // The limit is 45 frames per second, which itself still counts as slow: 450 in 10 s gives 30,
    // while 451 (45.1) gives 60. A run of no length has no rate and must give 60 without dividing
    // by zero.
    const std::vector<Case> cases = {
        {450, 10.f, 30}, {451, 10.f, 60}, {600, 10.f, 60}, {100, 10.f, 30}, {0, 0.f, 60}};
    for (const Case& c : cases)
        EXPECT_EQ(GameController::TargetFrameRateAfterRun(c.frames, c.seconds), c.rate)
            << c.frames << " in " << c.seconds;
}

TEST_F(RunControllerTest, CoinsCountTwiceWithTheDoubleCurrencySkin) {
    Game::User().m_currency = 10;
    // The balance goes from 10 to 15 with the menu reward and to 17 with one coin counted twice,
    // while the run's own earnings are 0 and then 2. The doubling skin is put among the owned ones
    // and is not selected here.
    Game::User().m_skins = {1, UserData::DoubleCurrencySkin};
    MakeFlock({{0, 0}});
    Frames(1);
    // A reward claimed in the menu is not earned by the run.
    Game::User().m_currency += 5;
    NotificationSystem::Publish(CurrencyUpdateEvent());
    GameController::StartGame();
    EXPECT_EQ(GameController::CurrencyEarned(), 0);
    NotificationSystem::Publish(CollectEvent());
    EXPECT_EQ(Game::User().m_currency, 17);
    EXPECT_EQ(GameController::CurrencyEarned(), 2);
    EXPECT_FALSE(Game::IsGameOver()) << "coins of a run are saved at its end";
}

TEST_F(RunControllerTest, TheRunsSkinIsTheSelectedOneAndStaysForTheRun) {
    const auto& catalogue = Game::Data().m_skins;
    ASSERT_GE(catalogue.size(), 30u);
    const SkinSetting* chosen = SkinSetting::Find(2);
    ASSERT_NE(chosen, nullptr);
    // Has to come before the first frame, by which the run has fixed its skin.
    Game::User().m_skinSelected = 2;
    MakeFlock({{0, 0}});
    Frames(1);
    EXPECT_EQ(GameController::Skin(), chosen);
    EXPECT_EQ(GameplayController::BirdLeader()->Skin(), chosen);
    Game::User().m_skinSelected = 1;
    EXPECT_EQ(GameController::Skin(), chosen) << "chosen once for the run";
}

TEST_F(RunControllerTest, ARandomSelectionDrawsAnOwnedSkin) {
    Game::User().m_randomSelection = true;
    Game::User().m_skinSelected = 3;
    MakeFlock({{0, 0}});
    Frames(1);
    const SkinSetting* skin = GameController::Skin();
    ASSERT_NE(skin, nullptr);
    // The draw is random, so the test asks for ownership and not for a certain skin.
    EXPECT_TRUE(skin->IsOwnedBy(Game::User())) << skin->m_id;
}

TEST_F(RunControllerTest, ABirdDeathShakesTheCamera) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Engine::Camera>();
    // Two birds, so that the leader's death leaves the run going and the shake comes from the
    // death and not from the end.
    MakeFlock({{0, 0}, {1, 0}});
    Frames(1);
    GameController::StartGame();
    NotificationSystem::Publish(KillEvent(GameplayController::BirdLeader()));
    // The test adds no PositionShake itself; it must be on the main camera once the death is
    // published.
    auto* shake = cam->GetComponent<Engine::PositionShake>();
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->shaking());
    Seconds(0.3f);
    EXPECT_FALSE(shake->shaking());
}

} // namespace
} // namespace RunTest
