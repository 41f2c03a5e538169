// The title menu as it starts: days of play counted on the local calendar, special skins won by
// their goals, one won skin presented (and granted) per start of the menu, the gift popup when
// nothing else waits, and which of the menu's parts show.
#include <algorithm>

#include "core/GameData.h"
#include "core/SkinSetting.h"
#include "rewards/GiftSystem.h"
#include "skins/SkinSettingDisplay.h"
#include "support/MenuFixture.h"

namespace MenuTest {
namespace {

bool Has(const std::vector<int>& p_list, int p_id) {
    return std::find(p_list.begin(), p_list.end(), p_id) != p_list.end();
}

class MenuTest : public Fixture {
protected:
    MenuController* Menu() { return MenuController::Instance(); }
    // Whether a part of the title menu is switched on (shown once its parents are).
    bool Shown(const std::string& p_path) {
        Engine::Transform* part = Menu()->transform()->Find(p_path);
        EXPECT_NE(part, nullptr) << p_path;
        return part && part->gameObject()->activeSelf();
    }
    // A player who has played and whose gift is hours away: nothing but the title shows.
    UserData& Player() {
        UserData& user = Record();
        user.m_gameCounter = 3;
        user.m_nextGiftTimestamp = static_cast<int>(kDay200 + 3 * 3600);
        return user;
    }
};

TEST_F(MenuTest, PlayDaysInARowFollowTheCalendar) {
    struct Case {
        long long day; // days after day 200
        int streak;
        int lastSession;
    };
    // A new record meets day 200 (d = 200: a fresh series), then the next day, then a gap.
    const Case cases[] = {{0, 0, 200}, {1, 1, 201}, {3, 0, 203}, {4, 1, 204}, {4 + 365, 1, 204}};
    Player();
    Game::SaveUser();
    for (const Case& c : cases) {
        SetCalendar(kDay200 + c.day * kDay);
        if (Game::Instance())
            ReloadGame();
        else
            OpenGame();
        EXPECT_EQ(Game::User().m_consecutivePlay, c.streak) << "day +" << c.day;
        EXPECT_EQ(Game::User().m_lastSession, c.lastSession) << "day +" << c.day;
        EXPECT_EQ(Saved().m_lastSession, c.lastSession) << "a new day is saved at once";
    }
}

TEST_F(MenuTest, OpeningTheGameTwiceOnOneDayCountsItOnceAndWritesNothing) {
    UserData& user = Player();
    user.m_lastSession = 200;
    user.m_consecutivePlay = 4;
    user.m_skins = {1, 1001, 1002}; // the goals of four days are won already
    OpenGame();
    std::filesystem::remove(UserData::Path());
    ReloadGame();
    EXPECT_EQ(Game::User().m_consecutivePlay, 4);
    EXPECT_FALSE(std::filesystem::exists(UserData::Path()));
}

TEST_F(MenuTest, AGoalReachedQueuesItsSkinOnceAndShowsItAtOnce) {
    UserData& user = Player();
    user.m_lastSession = 200;
    user.m_gameCounter = 150;
    OpenGame();
    ASSERT_EQ(Heard().newSkins.size(), 1u);
    EXPECT_EQ(Heard().newSkins[0].m_id, 1006);
    EXPECT_EQ(Heard().newSkins[0].m_type, SkinUnlockType::Special);
    // Shown in the same start, and owned from here on.
    ASSERT_NE(Menu()->SkinUnlocked(), nullptr);
    auto* card = Menu()->SkinUnlocked()->GetComponentInChildren<SkinSettingDisplay>(true);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Setting()->m_id, 1006);
    EXPECT_TRUE(Has(Game::User().m_skins, 1006));
    EXPECT_TRUE(Has(Saved().m_skins, 1006)) << "the granted skin is written at once";
    Seconds(0.6f); // the popup has popped in
    Picture("unlock_popup");
    ReloadGame();
    EXPECT_EQ(Heard().newSkins.size(), 1u) << "an owned skin is not won again";
    EXPECT_EQ(Menu()->SkinUnlocked(), nullptr);
}

TEST_F(MenuTest, AGoalOfASkinThatIsNotSpecialUnlocksNothing) {
    GameData& data = Game::Data();
    auto skin = std::find_if(data.m_skins.begin(), data.m_skins.end(),
                             [](const SkinSetting& s) { return s.m_id == 1006; });
    ASSERT_NE(skin, data.m_skins.end());
    const Availability was = skin->m_availability;
    skin->m_availability = Availability::MiniGame;
    UserData& user = Player();
    user.m_gameCounter = 150;
    OpenGame();
    skin->m_availability = was;
    EXPECT_TRUE(Heard().newSkins.empty());
    EXPECT_FALSE(Has(Game::User().m_skins, 1006));
    EXPECT_FALSE(Has(Game::User().m_animationSkinUnlocked, 1006));
}

TEST_F(MenuTest, QueuedSkinsShowOnePerStartOldestFirstAndWinOverAReadyGift) {
    UserData& user = Player();
    user.m_lastSession = 200;
    user.m_animationSkinUnlocked = {17, 22};
    user.m_nextGiftTimestamp = static_cast<int>(kDay200 - 10); // ready
    OpenGame();
    ASSERT_NE(Menu()->SkinUnlocked(), nullptr);
    EXPECT_EQ(Menu()->PopupGift(), nullptr) << "the unlock popup comes first";
    EXPECT_EQ(Game::User().m_animationSkinUnlocked, std::vector<int>{22});
    EXPECT_TRUE(Has(Game::User().m_skins, 17));
    EXPECT_FALSE(Has(Game::User().m_skins, 22));

    ReloadGame();
    ASSERT_NE(Menu()->SkinUnlocked(), nullptr);
    auto* card = Menu()->SkinUnlocked()->GetComponentInChildren<SkinSettingDisplay>(true);
    EXPECT_EQ(card->Setting()->m_id, 22);
    EXPECT_TRUE(Game::User().m_animationSkinUnlocked.empty());

    ReloadGame();
    EXPECT_EQ(Menu()->SkinUnlocked(), nullptr);
    EXPECT_NE(Menu()->PopupGift(), nullptr) << "nothing queued: the ready gift shows";
}

TEST_F(MenuTest, FlyingWithTheUnlockedSkinPutsItOnTheBranch) {
    UserData& user = Player();
    user.m_lastSession = 200;
    user.m_animationSkinUnlocked = {5};
    OpenGame();
    ASSERT_NE(Menu()->SkinUnlocked(), nullptr);
    TapButton(Menu()->SkinUnlocked(), "Select");
    EXPECT_EQ(Game::User().m_skinSelected, 5);
    EXPECT_EQ(Saved().m_skinSelected, 5);
    // The scene comes back behind a fade, with the flock in the new skin.
    ASSERT_TRUE(
        RunUntil([] { return GameController::Skin() && GameController::Skin()->m_id == 5; }, 3.f));
}

TEST_F(MenuTest, TheMenuShowsItsPartsByWhatThePlayerHasDone) {
    Record().m_lastSession = 200;
    OpenGame();
    EXPECT_TRUE(Shown("Safe"));
    EXPECT_FALSE(Shown("Safe/BottomBar")) << "a first start shows only the way to play";
    EXPECT_FALSE(Shown("Safe/Best"));

    Player().m_lastSession = 200;
    Game::SaveUser();
    Game::LoadUser();
    ReloadGame();
    EXPECT_TRUE(Shown("Safe/BottomBar"));
    EXPECT_TRUE(Shown("Safe/Best"));
    EXPECT_EQ(Menu()->PopupGift(), nullptr);
    Picture("title_menu");

    // The first tap starts the run: the best score steps aside.
    Tap(Vector2{270.f, 480.f});
    ASSERT_TRUE(GameController::IsStarted());
    EXPECT_FALSE(Shown("Safe/Best"));

    MenuController::Disabled = true;
    ReloadGame();
    EXPECT_FALSE(Shown("Safe")) << "the mission panel stands in for the title";
}

} // namespace
} // namespace MenuTest
