// The minigame's pieces outside its rules: the entry card of the game-over screen, the bottom bar
// making way for a first minigame, the bobbing of the birds, and broken set-ups caught as content
// errors that name the file and the field.
#include "MinigameFixture.h"
#include "core/MinigameDifficulty.h"
#include "core/SceneSystem.h"
#include "core/UISystem.h"
#include "minigame/IdleMove.h"
#include "minigame/MinigameController.h"
#include "missions/InfoStack.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Slider.h"
#include "presentation/ButtonDisplay.h"
#include "run/GameOver.h"

namespace MinigameTest {
namespace {

class EntryCard : public Fixture {
protected:
    // Builds the card on a canvas of its own and runs one frame so that it fills itself in. Coins
    // and owned skins must therefore be set before the call.
    MinigameController* Card() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        auto* scaler = canvas->AddComponent<Engine::CanvasScaler>();
        scaler->referenceResolution = {1080.f, 1920.f};
        scaler->matchWidthOrHeight = 0.5f;
        GameObject* card = Engine::Instantiate("MinigameCard", canvas->transform());
        Frames(1);
        return card->GetComponent<MinigameController>();
    }
};

// The fee is 500. With 350 coins, 150 are missing and the bar stands at 350 / 500 = 0.7. Above the
// fee the texts stop at 0 missing and 500 / 500, although the player then holds 650.
TEST_F(EntryCard, ShowsTheCoinsAgainstTheFeeAndOpensTheWayAsSoonAsTheFeeIsThere) {
    Game::User().m_currency = 350;
    MinigameController* card = Card();
    EXPECT_EQ(card->m_text->text, "150 coins to the next hook");
    EXPECT_EQ(card->m_progress->text, "350 / 500");
    EXPECT_FLOAT_EQ(card->m_progressBar->value(), 0.7f);
    EXPECT_EQ(card->m_priceMinigame->text, "500");
    EXPECT_FALSE(card->m_button->activeSelf());
    EXPECT_NE(card->m_nextSkin->GetChild(0), nullptr) << "a glimpse of the next prize";

    // A doubled reward brings the fee: the button comes at once.
    Game::User().AddCurrency(300);
    // The card is refreshed through this event, so the test publishes it after changing the coins.
    NotificationSystem::Publish(CurrencyUpdateEvent());
    EXPECT_TRUE(card->Available());
    EXPECT_TRUE(card->m_button->activeSelf());
    EXPECT_TRUE(card->m_buttonDisplay->isEnabled());
    EXPECT_EQ(card->m_text->text, "0 coins to the next hook") << "never below 0";
    EXPECT_EQ(card->m_progress->text, "500 / 500");

    Game::User().m_currency = 20;
    NotificationSystem::Publish(CurrencyUpdateEvent());
    // 20 / 500 would be 0.04; the bar is held at 0.1 or more.
    EXPECT_FLOAT_EQ(card->m_progressBar->value(), 0.1f) << "the bar never looks empty";
    EXPECT_FALSE(card->m_button->activeSelf());

    Game::User().m_currency = 900;
    NotificationSystem::Publish(CurrencyUpdateEvent());
    GameObject::Create("SceneSystem")->AddComponent<SceneSystem>();
    Tap(card->m_button.Get());
    EXPECT_TRUE(
        RunUntil([] { return Engine::Runtime::Get().sceneName() == "SceneMinigame"; }, 3.f));
    // The fee is taken in the new scene, so its minigame gets two frames to start before 900 - 500
    // = 400 is checked.
    Frames(2);
    ASSERT_NE(MinigameSystem::Instance(), nullptr);
    EXPECT_EQ(Game::User().m_currency, 400);
}

TEST_F(EntryCard, StaysClosedOnceEveryMinigameSkinIsOwned) {
    for (const SkinSetting& skin : Game::Data().m_skins)
        if (skin.m_availability == Availability::MiniGame)
            Game::User().m_skins.push_back(skin.m_id);
    Game::User().m_currency = 5000;
    MinigameController* card = Card();
    EXPECT_FALSE(card->m_button->activeSelf());
    // Called directly, past the hidden button, so the method itself has to refuse. Coins are no
    // obstacle at 5000.
    card->OpenMinigame();
    Frames(60);
    EXPECT_NE(Engine::Runtime::Get().sceneName(), "SceneMinigame");
}

TEST_F(Fixture, TheBottomBarMakesWayForAFirstMinigameAndTheCardShowsWhileAffordable) {
    // The bar gives way only if both conditions hold: enough coins for the fee and no minigame
    // played so far. The second and third case each break one of them. The card depends on the
    // coins alone.
    struct Case {
        int coins, minigames;
        bool bar;
    } cases[] = {{600, 0, false}, {499, 0, true}, {600, 1, true}};
    for (const Case& c : cases) {
        Game::User().m_currency = c.coins;
        Game::User().m_minigameCount = c.minigames;
        GameObject* screen = Engine::Instantiate("GameOver");
        Frames(2);
        GameOver* over = screen->GetComponent<GameOver>();
        EXPECT_EQ(over->m_bottom->activeSelf(), c.bar) << c.coins << " coins, " << c.minigames;
        InfoStack* stack = screen->GetComponentInChildren<InfoStack>();
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->m_minigameController->activeSelf(), c.coins >= MinigameSystem::Price)
            << "the minigame card shows while the minigame can be afforded";
        // One card at a time: another card over the minigame card would take its taps.
        int shown = 0;
        for (Engine::Transform* card : stack->transform()->children())
            shown += card->gameObject()->activeSelf();
        EXPECT_LE(shown, 1) << c.coins << " coins";
        // Removed at once, so the next case does not run with two game-over screens alive.
        Engine::DestroyImmediate(screen);
    }
}

TEST_F(Fixture, SwimmingBirdsBobTwiceABubbleEachCycleUntilCaught) {
    Enter(5000);
    MinigameSkin* bird = Birds()[0];
    IdleMove* idle = bird->GetComponent<IdleMove>();
    ASSERT_NE(idle, nullptr);
    Engine::ParticleSystem* bubbles = idle->m_particle.Get();
    // Starts the bird at the beginning of its cycle, since the number of bubbles counted below
    // depends on the phase.
    idle->SetCurrentIdle(0.f);
    const float rest = idle->DefaultPos();
    int plays = 0;
    for (int frame = 0; frame < 420; ++frame) { // nearly three cycles of 2.4 s
        // Switched off before each frame, so finding it active afterwards means that the bird
        // played it in that very frame.
        bubbles->gameObject()->SetActive(false);
        Frames(1);
        plays += bubbles->gameObject()->activeSelf();
        const float y = bird->transform()->position().y;
        EXPECT_NEAR(y, rest + idle->m_animationIdle.Evaluate(idle->CurrentIdle()) * idle->MaxY(),
                    1e-4f);
    }
    // The 420 frames hold three passes of the 0.75 mark but only two wraps, as the third cycle is
    // not finished: 3 + 2 = 5.
    EXPECT_EQ(plays, 5) << "at 0.75 of each cycle, and at the two wraps";
    bird->Catch(nullptr);
    const float caught = bird->transform()->position().y;
    Seconds(1.f);
    EXPECT_FLOAT_EQ(bird->transform()->position().y, caught) << "a caught bird stops bobbing";
}

// A minigame set up in code over a difficulty table of the test's own.
class BrokenSetUp : public Fixture {
protected:
    // Starts a minigame with three slot anchors over the given table and returns the content error
    // as "file path: expectation", or an empty string if it starts without one. p_prize decides
    // whether the prize anchor is set.
    std::string StartWith(std::vector<MinigameDifficulty> p_levels, bool p_prize) {
        auto* ui = GameObject::Create("UISystem")->AddComponent<UISystem>();
        settings = std::make_unique<UISettings>();
        // This name turns up in the expected error as assets/UISettings.json.
        settings->name = "UISettings";
        settings->m_minigameDifficulties = std::move(p_levels);
        ui->m_data = settings.get();
        GameObject* root = GameObject::Create("Minigame");
        auto* system = root->AddComponent<MinigameSystem>();
        for (int i = 0; i < 3; ++i)
            system->m_minigameSkinRoot.emplace_back(GameObject::Create("Slot")->transform());
        if (p_prize)
            system->m_minigameNewSkinRoot.Reset(GameObject::Create("Prize")->transform());
        // More than the fee, so a lack of coins cannot be what stops the start. The check in the
        // catch block shows that the set-up is examined before the player pays.
        Game::User().m_currency = 5000;
        try {
            Frames(1);
        } catch (const Engine::ContentError& e) {
            EXPECT_EQ(Game::User().m_currency, 5000) << "nothing charged";
            return std::string(e.file) + " " + e.jsonPath + ": " + e.expected;
        }
        return "";
    }
    static MinigameDifficulty Row(size_t p_values) {
        return MinigameDifficulty{std::vector<MinigameSlotValue>(p_values, MinigameSlotValue::New)};
    }
    // The UISystem is handed the plain pointer, so the fixture keeps the settings alive. A further
    // StartWith frees the previous ones.
    std::unique_ptr<UISettings> settings;
};

// The prize anchor is present in both runs, so only the table is at fault. The first has too few
// levels; in the second the middle level has two values for three anchors, and the error path
// names it by its index 1.
TEST_F(BrokenSetUp, ATableWithoutThreeLevelsOrWithoutAValueForEveryAnchorIsAContentError) {
    EXPECT_EQ(StartWith({Row(3), Row(3)}, true), "assets/UISettings.json /m_minigameDifficulties: "
                                                 "expected at least 3 minigame levels, got 2");
    // The first UISystem still points at the settings that the next StartWith replaces, so its
    // objects are cleared away first.
    runtime.Clear();
    EXPECT_EQ(
        StartWith({Row(3), Row(2), Row(3)}, true),
        "assets/UISettings.json /m_minigameDifficulties/1/m_values: expected a value for each of "
        "the 3 slot anchors of the minigame, got 2");
}

TEST_F(BrokenSetUp, AMinigameWithoutThePrizeAnchorIsAContentError) {
    const std::string error = StartWith({Row(3), Row(3), Row(3)}, false);
    EXPECT_NE(error.find("m_minigameNewSkinRoot: expected the anchor of the prize bird"),
              std::string::npos)
        << error;
    // Here the table is complete and the anchor is missing, so the error must name a scene file
    // and not the settings. rfind with position 0 returns 0 only if the text starts that way.
    EXPECT_EQ(error.rfind("scenes/", 0), 0u) << error;
}

} // namespace
} // namespace MinigameTest
