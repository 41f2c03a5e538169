// The collection as the player opens it from the title: the page it opens on, what each kind of
// skin shows, buying with coins (the skin waits for its popup in the menu), the goal of a special
// skin, the cards filled around the page, and the alert that goes once the screen has been seen.
#include <algorithm>

#include "core/GameData.h"
#include "core/SkinSetting.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/ButtonDisplay.h"
#include "presentation/Popup.h"
#include "skins/Collection.h"
#include "skins/SkinSettingDisplay.h"
#include "support/MenuFixture.h"

namespace MenuTest {
namespace {

// The pages follow the order of m_skins, so this index is also the page number. An unknown id
// gives -1.
int IndexOf(int p_id) {
    const auto& skins = Game::Data().m_skins;
    for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i].m_id == p_id)
            return static_cast<int>(i);
    return -1;
}

// Each test changes the player's record first and then opens the screen, which reads it. A screen
// pointer is good only until the next reload; after that, Open() has to be called again.
class CollectionTest : public Fixture {
protected:
    // The last session is day 200 and the gift is due 3600 seconds after kDay200, so neither a new
    // day nor a ready gift gets in the way of the title. Tests change the returned record in
    // place.
    UserData& Player() {
        UserData& user = Record();
        user.m_gameCounter = 2;
        user.m_lastSession = 200;
        user.m_nextGiftTimestamp = static_cast<int>(kDay200 + 3600);
        return user;
    }
    // Opens the title and taps its collection button.
    Collection* Open() {
        OpenGame();
        return TapCollection();
    }
    // Taps the title's collection button; the screen builds its pages in a frame.
    Collection* TapCollection() {
        Tap(MenuController::Instance()
                ->transform()
                ->Find("Safe/BottomBar/Collection/Button")
                ->gameObject());
        Frames(2);
        return Screen();
    }
    // A Collection without its root set is passed over. Null means no screen is open, which tests
    // also use to see that it has closed.
    static Collection* Screen() {
        for (Collection* c : Engine::FindObjectsOfType<Collection>())
            if (c->m_root)
                return c;
        return nullptr;
    }
    // Moves the pager to a skin with the screen's own arrow, one page a tap.
    void PageTo(Collection* p_screen, int p_id) {
        const int target = IndexOf(p_id);
        // Each tap moves one page and gets 0.4 seconds to settle. The limit of 60 taps ends the
        // loop if the page is never reached, for example when the id is unknown and the target is
        // -1.
        for (int guard = 0; p_screen->index() != target && guard < 60; ++guard) {
            TapButton(p_screen->gameObject(),
                      p_screen->index() < target ? "NextPage" : "PreviousPage");
            Seconds(0.4f);
        }
        // A failed assertion here leaves this helper only; the calling test goes on.
        ASSERT_EQ(p_screen->index(), target);
    }
    // Counts parents too: a part switched on under a hidden parent is not shown. A path that is
    // not found also gives false.
    static bool Shown(Collection* p_screen, const std::string& p_path) {
        Engine::Transform* part = p_screen->transform()->Find(p_path);
        return part && part->gameObject()->activeInHierarchy();
    }
    // The path must exist and carry a Text; nothing here checks for null.
    static std::string TextOf(Collection* p_screen, const std::string& p_path) {
        return p_screen->transform()
            ->Find(p_path)
            ->gameObject()
            ->GetComponent<Engine::Text>()
            ->text;
    }
};

TEST_F(CollectionTest, OpensOnTheSelectedSkinOrTheFirstAndCountsWhatIsOwned) {
    UserData& user = Player();
    user.m_skins = {1, 5};
    user.m_skinSelected = 5;
    Collection* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->index(), IndexOf(5));
    EXPECT_EQ(TextOf(screen, "Safe/Window/Counter/Text"),
              "3/" + std::to_string(Game::Data().m_skins.size()))
        << "skin 1, skin 5 and the other skin given to everyone";
    EXPECT_TRUE(Shown(screen, "Safe/Window/Actions/Play"));
    EXPECT_EQ(screen->m_display->Setting()->m_id, 5);
    Seconds(0.5f);
    Picture("collection_owned");

    // Skin 5 is still the selected one, so opening on page 0 shows that the random choice goes
    // before it. The record is saved and loaded again so that the flag also passes through the
    // file.
    user.m_randomSelection = true;
    Game::SaveUser();
    Game::LoadUser();
    ReloadGame();
    screen = Open();
    EXPECT_EQ(screen->index(), 0) << "a random selection opens on the first skin";
}

TEST_F(CollectionTest, EachKindOfSkinShowsHowItIsWon) {
    struct Case {
        int id;
        const char* shown; // the one panel of the actions row, or "" for none
        const char* description;
    };
    const Case cases[] = {
        {3, "", ""}, // a minigame skin is won in the hook game: nothing to do here
        {17, "Buy", ""},
        {22, "UnlockSocial", "Like our page to unlock"},
        {23, "UnlockGame", "Download our other game to unlock"},
        {25, "UnlockGame", "Rate the game to unlock"},
        {2001, "Buy", "Every coin counts twice"},
        {2, "Play", ""}};
    Player();
    Collection* screen = Open();
    for (const Case& c : cases) {
        PageTo(screen, c.id);
        // All four panels are checked for each skin, so a second panel left on beside the right
        // one fails too.
        for (const char* panel : {"Play", "Buy", "UnlockSocial", "UnlockGame"})
            EXPECT_EQ(Shown(screen, std::string("Safe/Window/Actions/") + panel),
                      std::string(panel) == c.shown)
                << "skin " << c.id << ", " << panel;
        EXPECT_EQ(TextOf(screen, "Safe/Window/Description"), c.description) << "skin " << c.id;
        EXPECT_FALSE(Shown(screen, "Safe/Window/Progress")) << "skin " << c.id;
    }
    // The pager goes back as well as forward, so the cases can be in any order.
    PageTo(screen, 17);
    EXPECT_EQ(TextOf(screen, "Safe/Window/Actions/Buy/Price"), "750");
    Picture("collection_locked");
}

TEST_F(CollectionTest, ASpecialSkinShowsItsGoalAndTheProgressTowardIt) {
    UserData& user = Player();
    // The goal is measured on m_currencyCount, not on m_currency, which purchases spend. 1234 of
    // 20000 is about 0.06, so the bar is raised to 0.1.
    user.m_currencyCount = 1234;
    user.m_skinSelected = 1007; // not owned: the screen still opens on it
    Collection* screen = Open();
    ASSERT_EQ(screen->index(), IndexOf(1007));
    EXPECT_EQ(TextOf(screen, "Safe/Window/Progress/Text"), "1 234/20 000");
    EXPECT_FLOAT_EQ(screen->m_progressionSlider->value(), 0.1f)
        << "the bar never shows less than a tenth";
    EXPECT_EQ(TextOf(screen, "Safe/Window/Description"), "Collect 20000 coins");
    EXPECT_TRUE(Shown(screen, "Safe/Window/Locked"));
    EXPECT_EQ(TextOf(screen, "Safe/Window/Display/Name"), "???");
    EXPECT_FALSE(Shown(screen, "Safe/Window/Actions/Play"));
    Seconds(0.5f);
    Picture("collection_special");

    // Nothing is saved here: the reload goes on with the record in memory. 15000 of 20000 is 0.75,
    // above the least value, so the bar shows the true share.
    user.m_currencyCount = 15000;
    ReloadGame();
    screen = Open();
    EXPECT_FLOAT_EQ(screen->m_progressionSlider->value(), 0.75f);
}

TEST_F(CollectionTest, BuyingTakesTheCoinsOnceAndTheMenuGrantsTheSkin) {
    UserData& user = Player();
    // 50 short of the price: the button is disabled, and a tap on it must neither take coins nor
    // queue the skin.
    user.m_currency = 700;
    user.m_skinSelected = 17; // 750 coins
    Collection* screen = Open();
    ASSERT_EQ(screen->index(), IndexOf(17));
    EXPECT_FALSE(screen->m_buttonPayCurrency->isEnabled());
    TapButton(screen->gameObject(), "PayCurrency");
    Frames(40);
    EXPECT_EQ(Game::User().m_currency, 700) << "too few coins change nothing";
    EXPECT_TRUE(Game::User().m_animationSkinUnlocked.empty());
    EXPECT_EQ(Screen(), screen) << "and the screen stays";

    // 800 pays the 750 and leaves 50. The screen is opened again because the button's state is
    // checked on a fresh one.
    Game::User().m_currency = 800;
    Game::SaveUser();
    ReloadGame();
    screen = Open();
    EXPECT_TRUE(screen->m_buttonPayCurrency->isEnabled());
    TapButton(screen->gameObject(), "PayCurrency");
    EXPECT_EQ(Game::User().m_currency, 50);
    EXPECT_EQ(Game::User().m_animationSkinUnlocked, std::vector<int>{17});
    EXPECT_FALSE(SkinSetting::IsOwned(17)) << "owned once its popup shows";
    EXPECT_EQ(Saved().m_currency, 50) << "the purchase is written at once";
    EXPECT_EQ(Heard().purchases, 1);
    // The game scene comes back behind a fade and its menu grants the skin.
    ASSERT_TRUE(RunUntil(
        [] { return MenuController::Instance() && MenuController::Instance()->SkinUnlocked(); },
        3.f));
    // Checked only after the popup is there, since the menu grants the skin as it shows it. The
    // equal counts below show that the grant has reached the file too.
    EXPECT_TRUE(SkinSetting::IsOwned(17));
    EXPECT_TRUE(Saved().m_skins.size() == Game::User().m_skins.size());
}

TEST_F(CollectionTest, ASkinPaidForAndWaitingForItsPopupCannotBePaidForAgain) {
    UserData& user = Player();
    user.m_currency = 5000;
    // Two skins are needed: the menu grants the first as it starts, so 17 alone would be owned
    // before the collection opened.
    user.m_animationSkinUnlocked = {18, 17};
    user.m_skinSelected = 17;
    OpenGame(); // the menu shows 18 and keeps 17 for the next start
    ASSERT_EQ(Game::User().m_animationSkinUnlocked, std::vector<int>{17});
    // The popup is closed first, so that the tap on the collection button can reach the title.
    Popup::ClosePopup(MenuController::Instance()->SkinUnlocked());
    Frames(2);
    Collection* screen = TapCollection();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->index(), IndexOf(17));
    // 5000 coins are plenty for 750, so it is the waiting skin that disables the button.
    EXPECT_FALSE(screen->m_buttonPayCurrency->isEnabled());
    // Called directly, past the disabled button, to show that the method itself refuses a second
    // payment.
    screen->PayCurrency();
    EXPECT_EQ(Game::User().m_currency, 5000);
    EXPECT_EQ(Game::User().m_animationSkinUnlocked, std::vector<int>{17});
}

TEST_F(CollectionTest, CardsAreFilledAroundThePageTheScreenOpensOn) {
    UserData& user = Player();
    user.m_skins = {1, 1006};
    user.m_skinSelected = 1006;
    Collection* screen = Open();
    const int page = IndexOf(1006);
    // A page far from the start leaves room for cards in front of it that should stay unfilled.
    ASSERT_GT(page, 20);
    const int count = static_cast<int>(Game::Data().m_skins.size());
    for (int i = 0; i < count; ++i) {
        // Both ends count, so the filled cards are the page itself, FillBefore ahead of it and
        // FillAfter behind it, cut off at the ends of the list. The other cards exist but have no
        // setting.
        const bool near = i >= page - Collection::FillBefore && i <= page + Collection::FillAfter;
        ASSERT_NE(screen->Card(i), nullptr);
        EXPECT_EQ(screen->Card(i)->Setting() != nullptr, near) << "card " << i;
    }
    EXPECT_EQ(screen->Card(page - 1)->Setting()->m_id,
              Game::Data().m_skins[static_cast<size_t>(page - 1)].m_id);
}

TEST_F(CollectionTest, TheAlertGoesOnceTheScreenHasBeenSeen) {
    Player();
    OpenGame();
    auto* alert =
        MenuController::Instance()->transform()->Find("Safe/BottomBar/Collection/Button/Alert");
    EXPECT_TRUE(alert->gameObject()->activeSelf()) << "a new player has never opened it";
    Collection* screen = TapCollection();
    ASSERT_NE(screen, nullptr);
    TapButton(screen->gameObject(), "Close");
    Frames(2);
    EXPECT_EQ(Screen(), nullptr);
    // The menu is not reloaded in between, so the same alert object found before the tap can be
    // checked again. The -1 below must be both in memory and in the file.
    EXPECT_FALSE(alert->gameObject()->activeSelf());
    EXPECT_EQ(Game::User().m_newSkin, -1);
    EXPECT_EQ(Saved().m_newSkin, -1);
}

TEST_F(CollectionTest, FlyingWithAnOwnedSkinSelectsItAndTheRunTakesIt) {
    UserData& user = Player();
    user.m_skins = {1, 9};
    // Starts with a random selection to show that picking a skin by hand turns it off as well as
    // storing the id.
    user.m_randomSelection = true;
    Collection* screen = Open();
    PageTo(screen, 9);
    TapButton(screen->gameObject(), "SelectSkin");
    EXPECT_FALSE(Game::User().m_randomSelection);
    EXPECT_EQ(Game::User().m_skinSelected, 9);
    ASSERT_TRUE(RunUntil(
        [] {
            // Skin() can be null while the scene changes, so it is tested before its id is read.
            // The wait ends only when the screen is gone and the run has skin 9.
            return Screen() == nullptr && GameController::Skin() &&
                   GameController::Skin()->m_id == 9;
        },
        3.f));
}

} // namespace
} // namespace MenuTest
