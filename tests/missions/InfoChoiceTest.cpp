// The game-over card chooser: the turn of the six kinds from one game over to the next, the
// reached mission first, the coin video at every second chance, and the guards of its progress
// share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "missions/InfoChoice.h"

namespace {

using Tavvik::InfoCard;
using Tavvik::InfoChoice;
using Tavvik::InfoFacts;

std::vector<InfoCard> Screens(const InfoFacts& p_facts, int p_count) {
    std::vector<InfoCard> cards;
    for (int i = 0; i < p_count; ++i)
        cards.push_back(InfoChoice::Choose(p_facts));
    return cards;
}

TEST(InfoChoiceTest, SixGameOversTakeTheKindsInTurnSkippingThoseThatDoNotApply) {
    InfoChoice::Reset();
    InfoFacts nothing; // an unreached mission, nothing affordable, no video, no gift claimed
    EXPECT_EQ(Screens(nothing, 6),
              (std::vector<InfoCard>{InfoCard::Mission, InfoCard::Share, InfoCard::Mission,
                                     InfoCard::Share, InfoCard::Mission, InfoCard::Share}));

    InfoChoice::Reset();
    InfoFacts all;
    all.minigameAffordable = true;
    all.promoteSkin = true;
    all.minigameCount = 1;
    all.giftCounter = 2;
    all.giftRemaining = 600;
    EXPECT_EQ(Screens(all, 6),
              (std::vector<InfoCard>{InfoCard::Mission, InfoCard::Share, InfoCard::Minigame,
                                     InfoCard::Promote, InfoCard::Gift, InfoCard::Minigame}));

    // A middling run passes the mission slot: the share card, and the next screen starts at slot 2.
    InfoChoice::Reset();
    InfoFacts middling;
    middling.progressMiddling = true;
    EXPECT_EQ(InfoChoice::Choose(middling), InfoCard::Share);
    EXPECT_EQ(InfoChoice::LoopInfo(), 2);

    // The gift reminder needs a claimed gift, an unasked player and a gift still to wait for;
    // the promotion needs a minigame played.
    struct Case {
        int giftCounter;
        bool asked;
        int remaining;
        int minigames;
    } cases[] = {{0, false, 600, 1}, {2, true, 600, 1}, {2, false, 0, 1}, {2, false, 600, 0}};
    for (const Case& c : cases) {
        InfoChoice::Reset();
        InfoFacts facts = all;
        facts.minigameAffordable = false;
        facts.giftCounter = c.giftCounter;
        facts.reminderAsked = c.asked;
        facts.giftRemaining = c.remaining;
        facts.minigameCount = c.minigames;
        std::vector<InfoCard> cards = Screens(facts, 4);
        const bool gift = c.giftCounter > 0 && !c.asked && c.remaining > 0;
        const bool promote = c.minigames > 0;
        EXPECT_EQ(std::count(cards.begin(), cards.end(), InfoCard::Gift) > 0, gift) << c.giftCounter << c.asked << c.remaining;
        EXPECT_EQ(std::count(cards.begin(), cards.end(), InfoCard::Promote) > 0, promote) << c.minigames;
    }
}

TEST(InfoChoiceTest, AReachedMissionComesFirstAndTheCoinVideoAtEverySecondChance) {
    InfoChoice::Reset();
    InfoFacts reached;
    reached.missionReached = true;
    reached.nearlyAffordable = true;
    reached.videoReady = true;
    EXPECT_EQ(Screens(reached, 2), (std::vector<InfoCard>{InfoCard::Mission, InfoCard::Mission}));
    EXPECT_EQ(InfoChoice::LoopInfo(), 0) << "a reached mission leaves the turn where it was";
    EXPECT_EQ(InfoChoice::LoopCurrencyAd(), 0);

    InfoFacts shortOf; // 120 coins short, a video ready, the mission not reached
    shortOf.nearlyAffordable = true;
    shortOf.videoReady = true;
    EXPECT_EQ(Screens(shortOf, 4), (std::vector<InfoCard>{InfoCard::AdReward, InfoCard::Mission,
                                                           InfoCard::AdReward, InfoCard::Share}));
    // A paid video: the next chance offers one again.
    EXPECT_EQ(InfoChoice::LoopCurrencyAd(), 4);
    InfoChoice::Choose(shortOf); // the fifth chance would offer anyway: use up the turn
    InfoChoice::CurrencyVideoWatched();
    EXPECT_EQ(InfoChoice::Choose(shortOf), InfoCard::AdReward);

    InfoFacts noVideo = shortOf;
    noVideo.videoReady = false;
    InfoChoice::Reset();
    EXPECT_EQ(Screens(noVideo, 2), (std::vector<InfoCard>{InfoCard::Mission, InfoCard::Share}));
    EXPECT_EQ(InfoChoice::LoopCurrencyAd(), 0) << "no video, no chance counted";
}

TEST(InfoChoiceTest, AMissingCardIsPassedOverAndTheProgressShareIsGuarded) {
    InfoChoice::Reset();
    InfoFacts noMission;
    noMission.hasMission = false;
    noMission.missionReached = true;
    EXPECT_EQ(Screens(noMission, 2), (std::vector<InfoCard>{InfoCard::Share, InfoCard::Share}));
    InfoFacts none = noMission;
    none.hasShare = false;
    EXPECT_EQ(InfoChoice::Choose(none), InfoCard::None) << "nothing to show ends the turn too";

    EXPECT_FLOAT_EQ(InfoChoice::Gained(9.f, 5.f, 20.f), 0.2f);
    EXPECT_EQ(InfoChoice::Gained(9.f, 5.f, 0.f), 0.f) << "a target of 0";
    EXPECT_EQ(InfoChoice::Gained(9.f, 5.f, -3.f), 0.f);
    EXPECT_EQ(InfoChoice::Gained(9.f, 5.f, std::numeric_limits<float>::quiet_NaN()), 0.f);
    EXPECT_FALSE(InfoChoice::Middling(0.05f));
    EXPECT_TRUE(InfoChoice::Middling(0.051f));
    EXPECT_TRUE(InfoChoice::Middling(0.15f));
    EXPECT_FALSE(InfoChoice::Middling(0.151f));
}

} // namespace
