// The info stack on the game-over screen: one card shown, by the turn of the kinds, the coin
// video offered to a player just short of the hook game, and the share button blinking with the
// share card.
#include "missions/InfoStack.h"
#include "core/Utils.h"
#include "presentation/ButtonBlink.h"
#include "support/GameOverFixture.h"

namespace ScreensTest {
namespace {

class Offers : public Engine::Component {
public:
    int currencyOffers = 0;
    void Awake() override { NotificationSystem::Subscribe(this); }
    void HandleEvent(const DisplayAdEvent& p_event) {
        currencyOffers += p_event.m_type == AdType::Currency;
    }
};

class InfoStackTest : public GameOverFixture {
protected:
    void SetUp() override {
        GameOverFixture::SetUp();
        InfoChoice::Reset();
        offers = GameObject::Create("Offers")->AddComponent<Offers>();
    }
    // The cards of the stack that show.
    static std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        GameObject* stack = Find("GameOver/Safe/Menu/InfoStack");
        if (!stack)
            return shown;
        for (Engine::Transform* child : stack->transform()->children())
            if (child->gameObject()->activeSelf())
                shown.push_back(child->gameObject()->name);
        return shown;
    }
    Offers* offers = nullptr;
};

TEST_F(InfoStackTest, AfterTheMissionsTurnTheShareCardShowsAndItsButtonBlinks) {
    EXPECT_EQ(InfoChoice::Choose(InfoFacts{}), InfoCard::Mission); // the game over before
    ASSERT_NE(EndRun(), nullptr);
    InfoStack* stack = Engine::FindObjectOfType<InfoStack>();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->chosen(), InfoCard::Share);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Share"});
    Seconds(1.f);
    Keep("info-share.png");
    EXPECT_TRUE(Find("GameOver/Safe/Menu/ShareButton")->GetComponent<ButtonBlink>()->blinking());
    EXPECT_EQ(offers->currencyOffers, 0);
}

TEST_F(InfoStackTest, APlayerJustShortOfTheHookGameIsOfferedACoinVideo) {
    Game::User().m_currency = 380; // 120 short
    ASSERT_NE(EndRun(), nullptr);
    InfoStack* stack = Engine::FindObjectOfType<InfoStack>();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->chosen(), InfoCard::AdReward);
    EXPECT_EQ(Shown(), std::vector<std::string>{"AdReward"});
    Keep("info-video.png");
    EXPECT_EQ(offers->currencyOffers, 1);
    EXPECT_FALSE(Find("GameOver/Safe/Menu/ShareButton")->GetComponent<ButtonBlink>()->blinking());
    EXPECT_EQ(InfoChoice::LoopCurrencyAd(), 1);
    Tap(Card("AdReward/Watch"));
    Seconds(2.f);
    Keep("video-playing.png");
    WatchToTheEnd();
    Seconds(1.f);
    Keep("video-paid.png");
    EXPECT_GT(Game::User().m_currency, 380);
    EXPECT_EQ(InfoChoice::LoopCurrencyAd(), 0) << "a paid video: the next chance offers again";
}

struct TurnCase {
    int turn;
    const char* card;
};

class InfoStackTurnTest : public InfoStackTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(InfoStackTurnTest, ThePromotionAndTheGiftReminderTakeTheirTurns) {
    Game::User().m_giftCounter = 2;                               // a gift was claimed,
    Game::User().m_nextGiftTimestamp = Utils::Timestamp() + 3600; // the next one is an hour away
    Game::User().m_minigameCount = 1;                             // and a hook game was played
    InfoChoice::Reset(GetParam().turn);
    ASSERT_NE(EndRun(), nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{GetParam().card});
    Seconds(0.5f);
    Keep(std::string("info-") + GetParam().card + ".png");
}

INSTANTIATE_TEST_SUITE_P(Turns, InfoStackTurnTest,
                         ::testing::Values(TurnCase{3, "Promote"}, TurnCase{4, "GiftReminder"}));

} // namespace
} // namespace ScreensTest
