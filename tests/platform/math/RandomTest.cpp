// The random source: its ranges (integers never reach b, reals reach both ends), seeding, and the
// unit disc.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "platform/math/Random.h"

using namespace Engine;

namespace {

// A state whose next draw is exactly p_bits (the last word of xorshift128 is the output).
Random::State StateDrawing(std::uint32_t p_bits) {
    // next = s3 ^ (s3 >> 19) ^ t ^ (t >> 8) with t = 0 when s0 = 0; undo the shift-xor.
    return {{0, 1, 1, p_bits ^ (p_bits >> 19)}};
}

TEST(RandomTest, IntegerRangeNeverGivesTheTopAndCoversTheRest) {
    Random::InitState(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int r = Random::Range(-3, 3);
        ASSERT_GE(r, -3);
        ASSERT_LT(r, 3);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 6u);
    // b <= a gives a.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // The largest draw still stays below b, even across the whole int range.
    Random::SetState(StateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(Random::Range(0, 10), 9);
    Random::SetState(StateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), INT_MAX - 1);
    Random::SetState(StateDrawing(0));
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), INT_MIN);
}

TEST(RandomTest, RealRangeCanGiveBothEnds) {
    Random::SetState(StateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(Random::value(), 1.f);
    Random::SetState(StateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.7f);
    Random::SetState(StateDrawing(0));
    EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.1f);
    Random::SetState(StateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(Random::Range(3.f, -2.f), -2.f); // reversed ends
    Random::InitState(9);
    for (int i = 0; i < 2000; ++i) {
        float r = Random::Range(-0.3f, 0.7f);
        ASSERT_GE(r, -0.3f);
        ASSERT_LE(r, 0.7f);
    }
    EXPECT_EQ(Random::Range(2.f, 2.f), 2.f);
}

TEST(RandomTest, SeedsRepeatAndStateRestores) {
    Random::InitState(1);
    std::vector<std::uint32_t> a;
    for (int i = 0; i < 8; ++i)
        a.push_back(Random::NextUInt());
    Random::InitState(1);
    auto saved = Random::state();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Random::NextUInt(), a[static_cast<size_t>(i)]);
    Random::SetState(saved);
    EXPECT_EQ(Random::NextUInt(), a[0]);
    Random::InitState(2);
    EXPECT_NE(Random::NextUInt(), a[0]);
    Random::InitState(0); // a zero seed still draws
    EXPECT_NE(Random::NextUInt() | Random::NextUInt(), 0u);
}

TEST(RandomTest, InsideUnitCircleFillsTheDisc) {
    Random::InitState(3);
    Vector2 sum;
    int outer = 0, left = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        Vector2 p = Random::insideUnitCircle();
        ASSERT_LE(p.sqrMagnitude(), 1.f);
        sum += p;
        outer += p.magnitude() > 0.7071f; // half the disc's area lies outside r = 1/sqrt(2)
        left += p.x < 0;
    }
    EXPECT_NEAR(sum.x / n, 0, 0.05f);
    EXPECT_NEAR(sum.y / n, 0, 0.05f);
    EXPECT_NEAR(outer / double(n), 0.5, 0.05);
    EXPECT_NEAR(left / double(n), 0.5, 0.05);
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.f, 1e-5f);
}

} // namespace
