// The promoted skin: which skin is put forward (alternating between rare minigame skins and the
// skins the panel unlocks itself), and the panel on the game-over screen with its link and coin
// buttons, tapped as a player would.
#include <gtest/gtest.h>

#include "core/GameData.h"
#include "core/SceneSystem.h"
#include "core/SkinSetting.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Text.h"
#include "presentation/ButtonDisplay.h"
#include "skins/Promote.h"
#include "support/GameOverFixture.h"

namespace ScreensTest {
namespace {

// Puts made-up skins in place of the shared catalogue, asks Promote which one it puts forward,
// then checks the panel that shows it. The turn counter, Game::Data() and Game::User() outlive a
// test, so the tests set the user data or catalogue first and call ResetLoop before the first
// choice they check. The panel tests end a real run, switch the promotion card on by hand and tap
// its buttons, then follow the skin id into m_animationSkinUnlocked and on to the load of
// SceneGame.
SkinSetting Skin(int p_id, Availability p_availability, Rarity p_rarity, int p_price = 0) {
    SkinSetting skin;
    skin.m_id = p_id;
    skin.m_name = "Skin " + std::to_string(p_id);
    skin.m_availability = p_availability;
    skin.m_rarity = p_rarity;
    skin.m_currencyPrice = p_price;
    skin.m_urlAndroid = "https://tavvik.example/" + std::to_string(p_id);
    return skin;
}

// Replaces the catalogue for one test.
class Catalogue {
public:
    // The old list is copied before it is replaced. Replacing it invalidates pointers to its
    // skins, so no SkinSetting pointer may be kept across this.
    explicit Catalogue(std::vector<SkinSetting> p_skins) : _saved(Game::Data().m_skins) {
        Game::Data().m_skins = std::move(p_skins);
    }
    ~Catalogue() { Game::Data().m_skins = _saved; }

private:
    std::vector<SkinSetting> _saved;
};

// Each call moves the shared turn on, so the order of the ids matters. A call that finds no skin
// is listed as -1.
std::vector<int> Promotions(int p_count) {
    std::vector<int> ids;
    for (int i = 0; i < p_count; ++i) {
        const SkinSetting* skin = Promote::PromoteSkin();
        ids.push_back(skin ? skin->m_id : -1);
    }
    return ids;
}

TEST(PromoteChoiceTest, TheChoiceAlternatesBetweenRareMinigameSkinsAndThePanelsOwn) {
    Game::User() = UserData();
    Catalogue catalogue({Skin(1, Availability::Pay, Rarity::Common),
                         Skin(10, Availability::MiniGame, Rarity::Rare),
                         Skin(25, Availability::RateGame, Rarity::Rare),
                         Skin(3, Availability::MiniGame, Rarity::Common)});
    Promote::ResetLoop();
    EXPECT_TRUE(Promote::HasPromoteSkin());
    // 10 is the only rare minigame skin (3 is common) and 25 the only one the panel unlocks, so
    // they take turns. The four calls leave the counter at 4.
    EXPECT_EQ(Promotions(4), (std::vector<int>{10, 25, 10, 25}));
    EXPECT_EQ(Promote::LoopPromote(), 4);

    // Owning 10 empties the minigame side. Each of the two calls then uses one idle turn and one
    // that yields 25, which makes 2 x 2 = 4.
    Game::User().m_skins = {1, 10};
    Promote::ResetLoop();
    EXPECT_EQ(Promotions(2), (std::vector<int>{25, 25})) << "an empty list passes its turn";
    EXPECT_EQ(Promote::LoopPromote(), 4) << "one idle pass before each";
}

TEST(PromoteChoiceTest, LegendaryMinigameSkinsCountForThePanelButAreNeverChosen) {
    Game::User() = UserData();
    Catalogue catalogue({Skin(1, Availability::Pay, Rarity::Common),
                         Skin(15, Availability::MiniGame, Rarity::Legendary),
                         Skin(1001, Availability::Special, Rarity::Special)});
    Promote::ResetLoop();
    EXPECT_TRUE(Promote::HasPromoteSkin());
    // HasPromoteSkin can be true while the choice is null, so callers must still check the
    // pointer.
    EXPECT_EQ(Promote::PromoteSkin(), nullptr);
    Game::User().m_skins = {1, 15};
    EXPECT_FALSE(Promote::HasPromoteSkin()) << "special skins are never promoted";
}

class PromotePanelTest : public GameOverFixture {
protected:
    // The game-over screen with the promotion panel showing p_skin.
    GameObject* ShowPanel(std::vector<SkinSetting> p_catalogue) {
        // Kept in the fixture and not in a local, so the swapped skins stay in place after this
        // returns, while the test taps the card.
        catalogue = std::make_unique<Catalogue>(std::move(p_catalogue));
        Promote::ResetLoop();
        Promote::PromoteSkin(); // the minigame turn passes: the panel's own skin comes next
        if (!EndRun())
            return nullptr;
        GameObject* card = Card("Promote");
        if (card)
            card->SetActive(true); // the info stack's choice
        Frames(2);
        return card;
    }
    // Looks only at the object's own flag: a child of a hidden parent can still count as shown,
    // which is why parents such as PayRoot are checked too. A missing object counts as hidden.
    static bool Shown(const std::string& p_path) {
        GameObject* object = Card("Promote/" + p_path);
        return object && object->activeSelf();
    }
    void TearDown() override {
        // The builder holds a reference to the test's local list of loads, which is gone by now,
        // so it is dropped before the rest is torn down.
        Engine::Runtime::sceneBuilder = nullptr;
        GameOverFixture::TearDown();
        // Last, so that the objects of the screen are torn down before the skins they may point to
        // are replaced.
        catalogue.reset();
    }
    std::unique_ptr<Catalogue> catalogue;
};

TEST_F(PromotePanelTest, ACoinSkinIsBoughtWithItsButtonOnlyWhenThePlayerHasTheCoins) {
    std::vector<std::string> loads;
    Engine::Runtime::sceneBuilder = [&](const std::string& p_name) { loads.push_back(p_name); };
    Engine::Instantiate("SceneSystem");
    // 50 short of the price of 750, and set before the panel is shown so that its button starts
    // out disabled.
    Game::User().m_currency = 700;
    GameObject* card = ShowPanel({Skin(1, Availability::Pay, Rarity::Common),
                                  Skin(17, Availability::PayCurrency, Rarity::Rare, 750)});
    ASSERT_NE(card, nullptr);
    Promote* panel = card->GetComponent<Promote>();
    ASSERT_NE(panel->Setting(), nullptr);
    EXPECT_EQ(panel->Setting()->m_id, 17);
    EXPECT_TRUE(Shown("PayRoot") && Shown("PayRoot/Buy"));
    EXPECT_FALSE(Shown("UnlockSocial") || Shown("UnlockGame") || Shown("InfoRateGame"));
    EXPECT_EQ(Card("Promote/PayRoot/Buy/Label")->GetComponent<Engine::Text>()->text, "750");
    EXPECT_EQ(Card("Promote/Display/Name")->GetComponent<Engine::Text>()->text, "Skin 17");
    EXPECT_FALSE(Card("Promote/PayRoot/Buy")->GetComponent<ButtonDisplay>()->isEnabled());

    Tap(Card("Promote/PayRoot/Buy"));
    EXPECT_EQ(Game::User().m_currency, 700) << "too few coins: nothing happens";
    EXPECT_TRUE(Game::User().m_animationSkinUnlocked.empty());

    Game::User().m_currency = 800;
    Tap(Card("Promote/PayRoot/Buy"));
    // 800 - 750 = 50. The skin is queued by id at once, while the scene load follows only after a
    // delay.
    EXPECT_EQ(Game::User().m_currency, 50);
    EXPECT_EQ(Game::User().m_animationSkinUnlocked, std::vector<int>{17});
    Seconds(0.6f);
    EXPECT_EQ(loads, std::vector<std::string>{"SceneGame"}) << "the menu grants the skin";
}

TEST_F(PromotePanelTest, ALinkSkinOpensItsPageAndIsQueuedHalfASecondLater) {
    std::vector<std::string> loads;
    Engine::Runtime::sceneBuilder = [&](const std::string& p_name) { loads.push_back(p_name); };
    Engine::Instantiate("SceneSystem");
    const bool headless = Engine::Application::isHeadless;
    // When headless, the link is written to the log as "would open" and its address, which the
    // test can read.
    Engine::Application::isHeadless = true;
    GameObject* card = ShowPanel({Skin(1, Availability::Pay, Rarity::Common),
                                  Skin(25, Availability::RateGame, Rarity::Rare)});
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Shown("UnlockGame") && Shown("InfoRateGame"));
    EXPECT_FALSE(Shown("PayRoot") || Shown("UnlockSocial") || Shown("InfoDownloadGame"));
    {
        // Owned in the meantime: the button opens nothing.
        Game::User().m_skins.push_back(25);
        Engine::LogCapture owned;
        Tap(Card("Promote/UnlockGame"));
        EXPECT_FALSE(owned.Contains("open"));
        // Takes back the 25 pushed above, so the next tap finds the skin not owned.
        Game::User().m_skins.pop_back();
    }
    Engine::LogCapture log;
    Tap(Card("Promote/UnlockGame"));
    EXPECT_TRUE(log.Contains("would open https://tavvik.example/25"));
    EXPECT_TRUE(Game::User().m_animationSkinUnlocked.empty());
    // Two delays follow each other: the first wait passes the one before the skin is queued, the
    // second the one before the scene loads.
    Seconds(0.6f);
    EXPECT_EQ(Game::User().m_animationSkinUnlocked, std::vector<int>{25});
    Seconds(0.6f);
    EXPECT_EQ(loads, std::vector<std::string>{"SceneGame"});

    Engine::Application::isHeadless = headless;
}

} // namespace
} // namespace ScreensTest
