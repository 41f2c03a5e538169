/*
 * Checks that event constructors put each argument into its own field and that the seconds of a
 * run become a whole int. The events are built directly, without a bus or a runtime.
 */
#include "core/Events.h"

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

namespace Tavvik {
namespace {

TEST(Events, GameOverKeepsWholeSecondsCutTowardZero) {
    struct Case {
        float seconds;
        int whole;
    };
    // Converting NaN or 1e10 to int with a plain cast is undefined, so the rows fix the results: 0
    // and the limits of int.
    const Case cases[] = {{38.9f, 38}, {0.99f, 0},       {-1.5f, -1},      {120.f, 120},
                          {NAN, 0},    {1e10f, INT_MAX}, {-1e10f, INT_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(GameOverEvent(1, false, 2, c.seconds).m_timer, c.whole) << c.seconds;
    GameOverEvent e(412, true, 7, 38.5f);
    EXPECT_EQ(e.m_score, 412);
    EXPECT_TRUE(e.m_newBestScore);
    EXPECT_EQ(e.m_currencyCount, 7);
}

TEST(Events, ConstructorsTakeFieldsInTheCatalogueOrder) {
    NewSkinEvent skin(SkinUnlockType::Special, 1003);
    EXPECT_EQ(skin.m_id, 1003);
    EXPECT_EQ(skin.m_type, SkinUnlockType::Special);
    MinigameRetryEvent retry("RetryAd", 3);
    EXPECT_EQ(retry.m_type, "RetryAd");
    EXPECT_EQ(retry.m_difficulty, 3);
    EXPECT_EQ(ToString(AdType::DoubleRewardGift), "DoubleRewardGift");
    // Fixes the number as well as the name, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(AdType::DoubleRewardGift), 4);
    EXPECT_EQ(ToString(SkinUnlockType::Promotion), "Promotion");
    EXPECT_EQ(static_cast<int>(PauseState::Resuming), 2);
}

} // namespace
} // namespace Tavvik
