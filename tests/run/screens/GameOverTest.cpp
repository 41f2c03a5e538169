// The game-over screen: made with the run's result, its best-score popup for real records only,
// the new-record mark, and "play again" through the scene switcher.
#include "support/ScreensFixture.h"

#include <array>

#include "core/SceneSystem.h"
#include "platform/ui/Text.h"
#include "run/GameOver.h"
#include "run/ScoreDisplay.h"

namespace ScreensTest {
namespace {

// Plays short runs to their end and checks the screen that follows. EndRun sets the player's best
// score and run count, plays briefly, lifts the score to the wanted value, ends the run and hands
// back the screen once it appears. The tests then read its texts, panels, pixels and scene loads.
// Several tests play more than one run and clear the runtime in between, so that a search by type
// or name can't meet objects left from the run before.
class GameOverTest : public Fixture {
protected:
    // A run that ends with p_score points after a best of p_previousBest; the app root records
    // the result as it comes.
    GameOver* EndRun(int p_previousBest, float p_score, int p_runsBefore = 5) {
        GameObject::Create("Game")->AddComponent<Game>();
        // The user's numbers must be in place before the run ends, because the popup is decided by
        // the best score from before this run.
        Game::User().m_bestScore = p_previousBest;
        Game::User().m_gameCounter = p_runsBefore;
        MakeRun();
        Frames(1);
        StartAndPlay(0.2f);
        // Adds just what is missing and lands half a point above the target, clear of the lower
        // whole number. With 75 wanted and Score() at 0 it adds 75.5, and the screen reads 75.
        GameController::IncrementScore(p_score - static_cast<float>(GameController::Score()) +
                                       0.5f);
        GameController::GameOver();
        endedAt = Engine::Time::time;
        Record();
        // The screen is due one second after the end, so 1.5 seconds is enough. If it doesn't come
        // the result is null, which callers must check before using the pointer.
        if (!RunUntil([] { return FindObjectOfType<GameOver>() != nullptr; }, 1.5f))
            return nullptr;
        // Taken before the two extra frames below, so they don't count towards the measured delay.
        shownAt = Engine::Time::time;
        Frames(2);
        return FindObjectOfType<GameOver>();
    }
    double endedAt = 0, shownAt = 0;
    // Static, so that the lambda in EndRun can call it without capturing this.
    template <class T> static T* FindObjectOfType() { return Engine::FindObjectOfType<T>(true); }
};

TEST_F(GameOverTest, TheScreenComesASecondAfterTheEndWithItsResultAndTheBlur) {
    GameOver* screen = EndRun(40, 75.f);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->gameObject()->name, "GameOver");
    // The screen is looked for between frames, so it may be seen up to one frame of 1/60 second
    // off the exact second.
    EXPECT_NEAR(shownAt - endedAt, 1.0, 1.0 / 60.0 + 1e-6);
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::Normal);
    EXPECT_FALSE(screen->popupShown()) << "75 points is no record worth a popup";
    EXPECT_TRUE(screen->m_menu->activeSelf());
    EXPECT_TRUE(screen->m_bottom->activeSelf());
    auto* score = Find("GameOver/Safe/Menu/ScorePanel/Score")->GetComponent<Engine::Text>();
    auto* best = Find("GameOver/Safe/Menu/ScorePanel/Best/Value")->GetComponent<Engine::Text>();
    EXPECT_EQ(score->text, "75");
    // The best already reads 75 and not 40: the result was recorded before the screen filled in
    // its texts.
    EXPECT_EQ(best->text, "75");
    EXPECT_FALSE(GameController::Instance()->gameObject()->isDestroyQueued());
}

struct PopupCase {
    int previousBest;
    float score;
    bool popup;
};

TEST_F(GameOverTest, TheBestScorePopupOpensOnlyForARealRecordAbove100) {
    // Rule first, then the screen for each case.
    const PopupCase cases[] = {
        {0, 150.f, false},   // a first score ever
        {120, 150.f, true},  // a real record
        {50, 100.f, false},  // a record, but 100 points or less
        {150, 150.f, false}, // equal to the best is not a best
        {200, 150.f, false}, // no record at all
    };
    for (const PopupCase& c : cases) {
        const int score = static_cast<int>(c.score);
        // The first argument is a strict comparison, so 150 after 150 is passed as no record. For
        // 100 after 50 it is true, and the rule itself has to refuse the popup.
        EXPECT_EQ(GameOver::ShowsBestScorePopup(score > c.previousBest, c.previousBest, score),
                  c.popup)
            << c.previousBest << " then " << score;
    }
    // Both played cases end at 150 points, so the earlier best, 0 or 120, is all that decides
    // between menu and popup.
    for (const PopupCase& c : {cases[0], cases[1]}) {
        GameOver* screen = EndRun(c.previousBest, c.score);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->popupShown(), c.popup) << c.previousBest;
        EXPECT_EQ(screen->m_backgroundLayer->activeSelf(), c.popup);
        EXPECT_EQ(screen->m_menu->activeSelf(), !c.popup);
        EXPECT_EQ(screen->m_bottom->activeSelf(), !c.popup);
        runtime.Clear();
    }
}

TEST_F(GameOverTest, ClosingTheBestScorePopupOrSharingBringsTheMenu) {
    GameOver* screen = EndRun(120, 333.f);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->popupShown());
    auto* popupScore = Find("GameOver/BestScore/Window/Score")->GetComponent<Engine::Text>();
    EXPECT_EQ(popupScore->text, "333");
    // Drawn: the popup's page in the middle of the screen with the gold crown on it.
    Seconds(0.5f);
    Engine::Graphics::RenderFrame();
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(Engine::Graphics::ReadFrame(rgba, width, height));
    // Takes fractions of the frame's width and height, each below 1, and finds the pixel in rows
    // of four bytes. On a 540 x 960 frame, (0.2, 0.5) is column 108 of row 480, so i is (480 * 540
    // + 108) * 4 = 1037232.
    auto pixel = [&](float p_x, float p_y) {
        const size_t i =
            (size_t(p_y * float(height)) * size_t(width) + size_t(p_x * float(width))) * 4;
        return std::array<int, 3>{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    const auto page = pixel(0.2f, 0.5f);
    EXPECT_GT(page[0], 240);
    EXPECT_GT(page[2], 215) << "the cream page";
    int gold = 0, all = 0;
    // Samples a grid of about 20 rows by 32 columns, some 640 points, of which more than a fifth
    // must be gold.
    for (float y = 0.33f; y < 0.43f; y += 0.005f)
        for (float x = 0.42f; x < 0.58f; x += 0.005f, ++all) {
            const auto c = pixel(x, y);
            // Low blue tells the gold from the cream page, whose blue was found above 215.
            gold += c[0] > 200 && c[1] > 140 && c[2] < 120;
        }
    EXPECT_GT(gold, all / 5) << "the gold crown";
    Tap(Find("GameOver/BestScore/Window/Close"));
    EXPECT_FALSE(screen->popupShown());
    EXPECT_FALSE(screen->m_backgroundLayer->activeSelf());
    EXPECT_TRUE(screen->m_menu->activeSelf());
    EXPECT_TRUE(screen->m_bottom->activeSelf());

    // Closing the popup can't be undone on this screen, so the sharing half needs a fresh run with
    // the same record.
    runtime.Clear();
    screen = EndRun(120, 333.f);
    ASSERT_TRUE(screen->popupShown());
    // The event is published directly, without a share button, so this checks the screen's own
    // reaction to it.
    NotificationSystem::Publish(ShareScoreEvent());
    EXPECT_FALSE(screen->popupShown()) << "sharing the record closes its popup";
    EXPECT_TRUE(screen->m_menu->activeSelf());
}

TEST_F(GameOverTest, TheNewRecordMarkWaitsForARealRecord) {
    // During a player's second run there is only one earlier run to beat: no mark yet.
    struct Case {
        int gameCounter;
        int previousBest;
        int score;
        bool mark;
    };
    // The same 30 points after a best of 10 earn the mark with a run count of 2 but not with 1.
    // Equalling the best, or staying below it, earns none.
    const Case cases[] = {
        {1, 10, 30, false}, {2, 10, 30, true}, {2, 30, 30, false}, {5, 40, 30, false}};
    for (const Case& c : cases) {
        Game::User().m_gameCounter = c.gameCounter;
        Game::User().m_bestScore = c.previousBest;
        auto* game = GameObject::Create("GameController")->AddComponent<GameController>();
        (void)game;
        // The display is put together by hand from a label and a mark, so no game-over screen or
        // run prefab takes part.
        GameObject* mark = GameObject::Create("Mark");
        auto* display = GameObject::Create("Score")->AddComponent<ScoreDisplay>();
        auto* label = display->gameObject()->AddComponent<Engine::Text>();
        display->m_text.Reset(label);
        display->m_newRecord.Reset(mark);
        display->m_autoUpdate = true;
        // The mark starts hidden, so finding it active later means that the display switched it
        // on.
        mark->SetActive(false);
        Frames(1);
        StartAndPlay(0.1f);
        GameController::IncrementScore(static_cast<float>(c.score - GameController::Score()) +
                                       0.5f);
        // The test never refreshes the display itself; with m_autoUpdate set, one frame must bring
        // the new score and the mark.
        Frames(1);
        EXPECT_EQ(label->text, std::to_string(c.score));
        EXPECT_EQ(mark->activeSelf(), c.mark)
            << c.gameCounter << " " << c.previousBest << " " << c.score;
        runtime.Clear();
    }
}

TEST_F(GameOverTest, PlayAgainGoesThroughTheSceneSwitcherAfterTheScreenSettles) {
    std::vector<std::string> loads;
    // Scene loads are noted by name in place of building a scene. The hook holds a reference to
    // the local list, so it is reset before the list goes out of scope.
    Engine::Runtime::sceneBuilder = [&](const std::string& p_name) { loads.push_back(p_name); };
    Engine::Instantiate("SceneSystem");
    GameOver* screen = EndRun(40, 20.f);
    ASSERT_NE(screen, nullptr);
    // A tap in the first moments (still flapping at the end of the run) does nothing.
    Tap(Vector2{270, 700});
    // Waiting a full second also shows that the early tap isn't kept and acted on later.
    Seconds(1.f);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(SceneSystem::Instance()->fade(), FadeMode::In);

    Tap(Vector2{270, 700});
    EXPECT_EQ(SceneSystem::Instance()->fade(), FadeMode::Out) << "the screen fades out first";
    EXPECT_TRUE(loads.empty());
    // Half a second covers the fade out, after which exactly one load must have been asked for.
    Seconds(0.5f);
    EXPECT_EQ(loads, std::vector<std::string>{"SceneGame"});
    Engine::Runtime::sceneBuilder = nullptr;
}

TEST_F(GameOverTest, OneKeyPressClosesTheRecordPopupAndTheNextPlaysAgain) {
    std::vector<std::string> loads;
    Engine::Runtime::sceneBuilder = [&](const std::string& p_name) { loads.push_back(p_name); };
    Engine::Instantiate("SceneSystem");
    GameOver* screen = EndRun(120, 250.f);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->popupShown());
    Key("return");
    EXPECT_FALSE(screen->popupShown());
    // The wait is as long as the one that lets the second press load the scene, so a load started
    // by the first press would show up here.
    Seconds(0.5f);
    EXPECT_TRUE(loads.empty()) << "the press that closed the popup does not also play again";
    Key("return");
    Seconds(0.5f);
    EXPECT_EQ(loads, std::vector<std::string>{"SceneGame"});
    Engine::Runtime::sceneBuilder = nullptr;
}

} // namespace
} // namespace ScreensTest
