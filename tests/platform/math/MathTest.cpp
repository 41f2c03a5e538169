// The scalar and vector helpers the game's numbers rely on.
#include <gtest/gtest.h>

#include "platform/math/Math.h"

using namespace Engine;

namespace {

// Checks scalar helpers against a table of results, then rounding and tolerance one by one, and
// finally vectors, colours and rectangles. The cases sit mostly at the edges: values outside a
// range, signed zero, ties, zero length and touching borders.
TEST(MathTest, ScalarHelpersTable) {
    struct Case {
        const char* what;
        float got, expected;
    };
    // Each result is computed while the table is built. Repeat wraps upward, so -0.5 over length 2
    // becomes 1.5, where a plain remainder would stay at -0.5. PingPong(3, 2) goes 1 past the top
    // and comes back to 1.
    const Case cases[] = {
        {"Lerp clamps t above 1", Mathf::Lerp(2, 4, 1.5f), 4},
        {"Lerp clamps t below 0", Mathf::Lerp(2, 4, -1), 2},
        {"Lerp middle", Mathf::Lerp(2, 4, 0.25f), 2.5f},
        {"LerpUnclamped goes past", Mathf::LerpUnclamped(2, 4, 1.5f), 5},
        {"Sign(0) is +1", Mathf::Sign(0), 1},
        {"Sign(-0) is +1", Mathf::Sign(-0.f), 1},
        {"Sign negative", Mathf::Sign(-3), -1},
        {"Clamp01 high", Mathf::Clamp01(7), 1},
        {"Clamp01 low", Mathf::Clamp01(-7), 0},
        {"InverseLerp of equal ends", Mathf::InverseLerp(3, 3, 5), 0},
        {"InverseLerp clamps", Mathf::InverseLerp(0, 10, 20), 1},
        {"Repeat of a negative", Mathf::Repeat(-0.5f, 2), 1.5f},
        {"PingPong turns back", Mathf::PingPong(3, 2), 1},
        {"MoveTowards stops at target", Mathf::MoveTowards(0, 1, 5), 1},
        {"MoveTowards steps down", Mathf::MoveTowards(5, 0, 2), 3},
        {"SmoothStep middle", Mathf::SmoothStep(0, 10, 0.5f), 5},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.got, c.expected) << c.what;
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2); // halves to even, as the original engine rounds
    // Together with 2.5 giving 2, this tie tells rounding to even from rounding halves always
    // down.
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(static_cast<int>(-2.9f), -2); // a real turned into an integer truncates toward zero
    // The sum is one float step above 1, so plain equality would fail here.
    EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.f, 1.001f));
}

TEST(MathTest, VectorsColoursAndRects) {
    EXPECT_EQ(Vector2(3, 4).magnitude(), 5);
    EXPECT_EQ(Vector2().normalized(), Vector2()); // no division by zero
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2), Vector3(2, 4, 6));
    EXPECT_EQ(Vector3(Vector2(1, 2)), Vector3(1, 2, 0));
    EXPECT_EQ(Vector3::Scale({1, -2, 3}, {2, 2, -1}), Vector3(2, -4, -3));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::ToByte(1.5f), 255);
    EXPECT_EQ(Color::ToByte(-1), 0);
    // 0.5 * 255 is 127.5, which must round up; truncation would give 127.
    EXPECT_EQ(Color::ToByte(0.5f), 128);
    // The arguments are x, y, width and height, so this covers 0 to 2 across and 0 to 1 up.
    Rect r(0, 0, 2, 1);
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({2, 0.5f})); // the far edges are outside
    EXPECT_TRUE(r.Overlaps({1, 0.5f, 5, 5}));
    EXPECT_FALSE(r.Overlaps({2, 0, 1, 1})); // touching is not overlapping
    EXPECT_EQ(r.center(), Vector2(1, 0.5f));
}

} // namespace
