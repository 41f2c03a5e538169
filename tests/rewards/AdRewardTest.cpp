// Currency videos: the shuffled series of eight amounts kept in the record, and the game-over
// card that pays one when its video is watched to the end, with the popup that shows it.
#include <algorithm>
#include <numeric>
#include <set>

#include "core/GameData.h"
#include "core/LanguageManager.h"
#include "platform/math/Random.h"
#include "platform/services/DesktopVideoAds.h"
#include "platform/services/VideoScreen.h"
#include "platform/ui/Text.h"
#include "rewards/AdRewardController.h"
#include "rewards/AdRewardSystem.h"
#include "rewards/AdSystem.h"
#include "run/GameOver.h"
#include "support/GameOverFixture.h"

namespace ScreensTest {
namespace {

// Follows the currency videos from the stored series of amounts to the money paid. The first tests
// call AdRewardSystem directly on a fresh user record. The card tests end a run, show the card and
// tap through the video, while WatchListener notes the events that are published on the way. The
// record is shared by the whole process, so the tests set the fields they rely on.
class WatchListener : public Engine::Component {
public:
    std::vector<std::pair<AdType, int>> watched;
    int popups = 0;
    void Awake() override { NotificationSystem::Subscribe(this); }
    void HandleEvent(const WatchAdEvent& p_event) {
        watched.emplace_back(p_event.m_type, p_event.m_currency);
    }
    void HandleEvent(const PopupDisplayEvent&) { ++popups; }
};

// One video pays 300 and the other seven make up 1050, or 150 on average: 300 + 1050 = 1350. The
// seed is fixed, so the six orders are the same on each run and the test cannot fail by chance.
TEST(AdRewardSystemTest,
     EightVideosFromAnEmptySeriesPay1350InAnOrderThatChangesFromSeriesToSeries) {
    Game::User() = UserData();
    Engine::Random::InitState(7);
    std::set<std::vector<int>> orders;
    for (int series = 0; series < 6; ++series) {
        std::vector<int> paid;
        for (int i = 0; i < 8; ++i)
            paid.push_back(AdRewardSystem::Claim());
        EXPECT_EQ(std::accumulate(paid.begin(), paid.end(), 0), 1350);
        EXPECT_EQ(std::count(paid.begin(), paid.end(), 300), 1);
        // The eighth claim leaves the series empty, and that is what makes the next claim draw a
        // new one.
        EXPECT_TRUE(Game::User().m_adRewardStack.empty());
        orders.insert(paid);
    }
    EXPECT_GT(orders.size(), 1u) << "the double video moves about";
    // Six series of eight claims make 48; the counter goes on across series and is not reset with
    // them.
    EXPECT_EQ(Game::User().m_adRewardCounter, 48);
    EXPECT_EQ(Game::User().m_currency, 6 * 1350);

    // The same seed gives the same series: --seed keeps play repeatable.
    Engine::Random::InitState(7);
    // Draws a series without paying any of it. The second call replaces the stored series; were it
    // added to the first, the two could not be equal.
    AdRewardSystem::NewAdRewardStack();
    const std::vector<int> again = Game::User().m_adRewardStack;
    Engine::Random::InitState(7);
    AdRewardSystem::NewAdRewardStack();
    EXPECT_EQ(Game::User().m_adRewardStack, again);
}

// Amounts are paid from the front: 300, then 150 and 150. The series is shorter than eight, so a
// new one starts when the stored one is empty and not after a fixed count.
TEST(AdRewardSystemTest, AStoredSeriesIsPaidFirstThenANewOneStarts) {
    Game::User() = UserData();
    Game::User().m_adRewardStack = {300, 150, 150};
    EXPECT_EQ(AdRewardSystem::Claim(), 300);
    EXPECT_EQ(AdRewardSystem::Claim(), 150);
    EXPECT_EQ(AdRewardSystem::Claim(), 150);
    EXPECT_TRUE(Game::User().m_adRewardStack.empty());
    AdRewardSystem::Claim();
    EXPECT_EQ(Game::User().m_adRewardStack.size(), 7u) << "a fresh series of eight, one paid";
    // What the fresh series has paid is 1350 less what is left in it, whichever amount came first.
    // If it was 150, then 1200 is left and the total is 600 + 150 = 750.
    EXPECT_EQ(Game::User().m_currency, 600 + 1350 -
                                           std::accumulate(Game::User().m_adRewardStack.begin(),
                                                           Game::User().m_adRewardStack.end(), 0));
}

class AdRewardCardTest : public GameOverFixture {
protected:
    // The listener is there before the run ends, so it misses nothing published from then on. The
    // card is switched on by hand, so the tests do not depend on which card the stack picks.
    void SetUp() override {
        GameOverFixture::SetUp();
        listener = GameObject::Create("Listener")->AddComponent<WatchListener>();
        ASSERT_NE(EndRun(), nullptr);
        card = Card("AdReward");
        ASSERT_NE(card, nullptr);
        card->SetActive(true); // the info stack's choice
        Frames(1);
    }

    GameObject* card = nullptr;
    WatchListener* listener = nullptr;
};

TEST_F(AdRewardCardTest, AVideoWatchedToTheEndPaysTheNextAmountAndShowsItInThePopup) {
    // With 300 at the front, 380 becomes 680 and only the 150 is left.
    Game::User().m_adRewardStack = {300, 150};
    Game::User().m_currency = 380;
    EXPECT_EQ(
        Find("GameOver/Safe/Menu/InfoStack/AdReward/Title")->GetComponent<Engine::Text>()->text,
        LanguageManager::GetStringForKey("info.morecurrency"));
    Tap(Find("GameOver/Safe/Menu/InfoStack/AdReward/Watch"));
    ASSERT_NE(Video(), nullptr);
    WatchToTheEnd();
    EXPECT_EQ(Game::User().m_currency, 680);
    EXPECT_EQ(Game::User().m_adRewardCounter, 1);
    EXPECT_EQ(Game::User().m_adRewardStack, std::vector<int>{150});
    ASSERT_EQ(listener->watched.size(), 1u);
    // The event carries 0 and not the 300 paid, so a listener cannot learn the amount from it.
    EXPECT_EQ(listener->watched[0], std::make_pair(AdType::Currency, 0));
    EXPECT_EQ(listener->popups, 1);
    GameObject* popup = Find("AdRewardPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Find("AdRewardPopup/Window/Reward")->GetComponent<Engine::Text>()->text, "300");
    EXPECT_EQ(Find("AdRewardPopup/Window/Total/Amount")->GetComponent<Engine::Text>()->text, "680");
    ASSERT_NE(Below("AdRewardPopup", "Window/Continue"), nullptr);
    EXPECT_FALSE(Below("AdRewardPopup", "Window/Continue")->activeSelf())
        << "continue waits for the sequence";
    // The button must appear within 1.9 seconds; a longer sequence in the popup needs a longer
    // wait here.
    Seconds(1.9f);
    ASSERT_TRUE(Below("AdRewardPopup", "Window/Continue")->activeSelf());
    Tap(Find("AdRewardPopup/Window/Continue"));
    Frames(1);
    EXPECT_EQ(Find("AdRewardPopup"), nullptr);
}

// Covers both ways a video can end early, closed by the player after ten frames and failed by the
// service. The checks come once at the end, so they hold for the two together.
TEST_F(AdRewardCardTest, ASkippedOrFailedVideoPaysNothing) {
    Game::User().m_currency = 380;
    Tap(Find("GameOver/Safe/Menu/InfoStack/AdReward/Watch"));
    ASSERT_NE(Video(), nullptr);
    Frames(10);
    Tap(Video()->m_closeButton.Get());
    Frames(2);
    // Takes the place of the service used for the first video, and is initialised in its turn
    // before the next tap.
    Engine::VideoAdService::Install(
        std::make_unique<Engine::DesktopVideoAds>(Engine::DesktopVideoAds::Mode::Fail));
    Engine::VideoAdService::Get().Initialize("test");
    Tap(Find("GameOver/Safe/Menu/InfoStack/AdReward/Watch"));
    Frames(3);
    EXPECT_EQ(Game::User().m_currency, 380);
    EXPECT_EQ(Game::User().m_adRewardCounter, 0);
    // The series is still empty, so tapping the card does not draw one; only a claim does.
    EXPECT_TRUE(Game::User().m_adRewardStack.empty());
    EXPECT_TRUE(listener->watched.empty());
    EXPECT_EQ(listener->popups, 0);
    EXPECT_EQ(Find("AdRewardPopup"), nullptr);
}

} // namespace
} // namespace ScreensTest
