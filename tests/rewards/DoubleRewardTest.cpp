// Doubling a reward with a video, in the gift popup as the player meets it: the offer comes from
// the second gift on when a video is ready, a video watched to the end pays the gift once more,
// once, and a skipped video pays nothing.
#include "rewards/DoubleReward.h"
#include "core/LanguageManager.h"
#include "platform/data/Instantiate.h"
#include "platform/ui/Text.h"
#include "rewards/GiftController.h"
#include "rewards/GiftSystem.h"
#include "support/GameOverFixture.h"

namespace ScreensTest {
namespace {

class Watched : public Engine::Component {
public:
    std::vector<std::pair<AdType, int>> events;
    void Awake() override { NotificationSystem::Subscribe(this); }
    void HandleEvent(const WatchAdEvent& p_event) {
        events.emplace_back(p_event.m_type, p_event.m_currency);
    }
};

class DoubleRewardTest : public GameOverFixture {
protected:
    void SetUp() override {
        GameOverFixture::SetUp();
        GameObject::Create("GiftSystem")->AddComponent<GiftSystem>();
        watched = GameObject::Create("Watched")->AddComponent<Watched>();
        Game::User().m_nextGiftTimestamp = 0; // ready
        Game::User().m_missionCount = 1;
    }
    // The gift popup, claimed, once its buttons are back.
    void ClaimGift(int p_giftCounter) {
        Game::User().m_giftCounter = p_giftCounter;
        Engine::Instantiate("GiftPopup");
        Frames(2);
        Tap(Below("GiftPopup", "Window/Content/RootClaim/Open"));
        Seconds(2.3f);
    }
    static GameObject* Double() {
        return Below("GiftPopup", "Window/Content/RootReward/Buttons/Double");
    }
    Watched* watched = nullptr;
};

TEST_F(DoubleRewardTest, AVideoWatchedToTheEndPaysTheGiftOnceMore) {
    ClaimGift(9); // the tenth gift: 300
    EXPECT_EQ(GiftSystem::LastReward(), 300);
    EXPECT_EQ(Game::User().m_currency, 300);
    ASSERT_NE(Double(), nullptr);
    ASSERT_TRUE(Double()->activeInHierarchy()) << "the offer to double";
    EXPECT_EQ(Below("GiftPopup", "Window/Content/RootReward/Buttons/Double/Label")
                  ->GetComponent<Engine::Text>()
                  ->text,
              LanguageManager::GetStringForKey("info.doublereward"));
    Tap(Double());
    WatchToTheEnd();
    EXPECT_EQ(Game::User().m_currency, 600);
    ASSERT_EQ(watched->events.size(), 1u);
    EXPECT_EQ(watched->events[0], std::make_pair(AdType::DoubleRewardGift, 300));
    Seconds(2.3f);
    EXPECT_FALSE(Double()->activeInHierarchy()) << "a doubled gift is not offered again";
    // Even asked again, the button pays once.
    Double()->GetComponent<DoubleReward>()->Watch();
    WatchToTheEnd();
    EXPECT_EQ(Game::User().m_currency, 600);
    EXPECT_EQ(watched->events.size(), 1u);
}

TEST_F(DoubleRewardTest, TheFirstGiftIsNeverDoubledAndASkippedVideoPaysNothing) {
    ClaimGift(0);
    EXPECT_FALSE(Double()->activeInHierarchy());
    Engine::Destroy(Find("GiftPopup"));
    Frames(1);
    Game::User().m_nextGiftTimestamp = 0;
    Game::User().m_currency = 0;
    ClaimGift(3); // 200
    ASSERT_TRUE(Double()->activeInHierarchy());
    Tap(Double());
    Frames(10);
    ASSERT_NE(Video(), nullptr);
    Tap(Video()->m_closeButton.Get());
    Frames(3);
    EXPECT_EQ(Game::User().m_currency, 200);
    EXPECT_TRUE(watched->events.empty());
    EXPECT_TRUE(Double()->activeInHierarchy()) << "the offer stays for another try";
}

} // namespace
} // namespace ScreensTest
