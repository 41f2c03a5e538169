// The free gift: what each claim pays, the three hours to the next one, the countdown texts, and
// the popup the title opens for a ready gift, claimed by a tap and closed by another.
#include "core/GameData.h"
#include "platform/ui/Text.h"
#include "rewards/GiftController.h"
#include "rewards/GiftSystem.h"
#include "support/MenuFixture.h"

namespace MenuTest {
namespace {

class GiftTest : public Fixture {
protected:
    // A player who has played once, whose gift became ready a minute ago.
    UserData& Ready() {
        UserData& user = Record();
        user.m_gameCounter = 1;
        user.m_lastSession = 200;
        user.m_nextGiftTimestamp = static_cast<int>(kDay200 - 60);
        return user;
    }
    GiftController* Popup() {
        GameObject* popup = MenuController::Instance() ? MenuController::Instance()->PopupGift() : nullptr;
        return popup ? popup->GetComponent<GiftController>() : nullptr;
    }
    std::string TextOf(const std::string& p_path) {
        Engine::Transform* part = Popup()->transform()->Find(p_path);
        return part ? part->gameObject()->GetComponent<Engine::Text>()->text : "<none>";
    }
};

TEST_F(GiftTest, EachClaimPaysItsRewardAndStartsThreeHoursOfWaiting) {
    struct Case {
        int giftCounter, missionCount, reward;
    };
    // The first gift of a player without missions is 500; the table gives 100, 100, 100, 200, ...
    const Case cases[] = {{0, 0, 500}, {0, 1, 100}, {1, 0, 100}, {3, 0, 200}, {9, 4, 300},
                          {35, 0, 500}, {53, 0, 200}};
    for (const Case& c : cases) {
        UserData& user = Record();
        user.m_giftCounter = c.giftCounter;
        user.m_missionCount = c.missionCount;
        user.m_nextGiftTimestamp = static_cast<int>(kDay200);
        EXPECT_EQ(GiftSystem::Claim(), c.reward) << "gift " << c.giftCounter;
        EXPECT_EQ(user.m_currency, c.reward);
        EXPECT_EQ(user.m_giftCounter, c.giftCounter + 1);
        EXPECT_EQ(GiftSystem::LastReward(), c.reward);
        EXPECT_EQ(GiftSystem::RemainingTime(), GiftSystem::Timer);
        // Written at once: a crash after the claim cannot hand the gift out again.
        const UserData saved = Saved();
        EXPECT_EQ(saved.m_giftCounter, c.giftCounter + 1);
        EXPECT_EQ(saved.m_currency, c.reward);
        EXPECT_EQ(saved.m_nextGiftTimestamp, user.m_nextGiftTimestamp);
    }
}

TEST_F(GiftTest, AGiftThatIsNotReadyPaysNothingAndLeavesNothingToDouble) {
    UserData& user = Record(); // a new record: the first gift three minutes away
    EXPECT_EQ(GiftSystem::RemainingTime(), 180);
    const int next = user.m_nextGiftTimestamp;
    user.m_nextGiftTimestamp = static_cast<int>(kDay200);
    ASSERT_EQ(GiftSystem::Claim(), 500);
    user.m_nextGiftTimestamp = next;
    EXPECT_EQ(GiftSystem::Claim(), 0);
    EXPECT_EQ(GiftSystem::LastReward(), 0) << "not the reward of the claim before";
    EXPECT_EQ(user.m_currency, 500);
    EXPECT_EQ(user.m_nextGiftTimestamp, next);
    EXPECT_EQ(user.m_giftCounter, 1);
}

TEST_F(GiftTest, TheCountdownReadsHoursMinutesOrSecondsAndNeverANegativeTime) {
    const std::pair<int, std::string> cases[] = {{10800, "Next gift in 3h00m"},
                                                 {59, "Next gift in 59s"},
                                                 {125, "Next gift in 2m05s"},
                                                 {0, "Gift ready!"},
                                                 {-65, "Gift ready!"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(GiftSystem::CountdownText(seconds), text) << seconds;
}

TEST_F(GiftTest, TheTitleOpensAReadyGiftAndATapClaimsIt) {
    Ready().m_currency = 40;
    OpenGame();
    ASSERT_NE(Popup(), nullptr) << "a ready gift opens its popup with the title";
    EXPECT_EQ(TextOf("Window/Balance/Amount"), "40");
    Seconds(0.5f);
    Picture("gift_popup_before");

    TapButton(Popup()->gameObject(), "Claim");
    EXPECT_TRUE(Popup()->claimUsed());
    EXPECT_EQ(Game::User().m_currency, 540);
    EXPECT_EQ(Saved().m_currency, 540);
    // The sequence runs: the way on comes back with the balance and the time to the next gift.
    EXPECT_FALSE(ButtonFor(Popup()->gameObject(), "Close"));
    Seconds(2.2f);
    EXPECT_EQ(TextOf("Window/Content/RootReward/Reward/Amount"), "500");
    EXPECT_EQ(TextOf("Window/Balance/Amount"), "540");
    EXPECT_EQ(TextOf("Window/Content/RootReward/NextTimer"), "Next gift in 2h59m");
    EXPECT_FALSE(Popup()->transform()->Find("Window/Content/RootReward/Buttons/Double")->gameObject()->activeSelf())
        << "doubling comes with the video rewards";
    Picture("gift_popup_after");

    // A second press pays nothing; continue closes the popup.
    Popup()->Claim();
    EXPECT_EQ(Game::User().m_currency, 540);
    TapButton(Popup()->gameObject(), "Close");
    Frames(2);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Game::User().m_giftCounter, 1);
}

TEST_F(GiftTest, AGiftThatBecomesReadyOnTheTitleOpensFromItsButton) {
    UserData& user = Ready();
    user.m_nextGiftTimestamp = static_cast<int>(kDay200 + 5);
    OpenGame();
    EXPECT_EQ(Popup(), nullptr);
    GameObject* gift = MenuController::Instance()->transform()->Find("Safe/BottomBar/Gift")->gameObject();
    TapButton(gift, "OpenPopup");
    EXPECT_EQ(Popup(), nullptr) << "not ready yet: the button waits";
    EXPECT_EQ(gift->transform()->Find("Timer/Text")->gameObject()->GetComponent<Engine::Text>()->text,
              "Next gift in 5s");
    Seconds(6.f);
    EXPECT_EQ(gift->transform()->Find("Timer/Text")->gameObject()->GetComponent<Engine::Text>()->text, "Gift ready!");
    TapButton(gift, "OpenPopup");
    GiftController* popup = nullptr;
    for (GiftController* controller : Engine::FindObjectsOfType<GiftController>())
        if (controller->m_animator)
            popup = controller;
    ASSERT_NE(popup, nullptr);
    TapButton(popup->gameObject(), "Claim");
    EXPECT_EQ(Game::User().m_giftCounter, 1);
}

} // namespace
} // namespace MenuTest
