/*
 * Checks the number, time and modulo helpers against tables of inputs and expected results, with
 * the limits of int among them, and the timestamp against a clock set by the test.
 */
#include "core/Utils.h"

#include <climits>

#include <gtest/gtest.h>

namespace Tavvik {
namespace {

// INT_MIN has no positive counterpart in int, so the sign cannot simply be negated away.
TEST(Utils, FormatNumberGroupsThreeDigitsWithSpaces) {
    struct Case {
        int value;
        const char* text;
    };
    const Case cases[] = {{0, "0"},
                          {7, "7"},
                          {999, "999"},
                          {1000, "1 000"},
                          {-1500, "-1 500"},
                          {1234567, "1 234 567"},
                          {-999, "-999"},
                          {INT_MAX, "2 147 483 647"},
                          {INT_MIN, "-2 147 483 648"}};
    for (const Case& c : cases)
        EXPECT_EQ(Utils::FormatNumber(c.value), c.text) << c.value;
}

// Whole days are dropped: 90000 s is one day plus 3600 s and shows 1h00m, and exactly one day
// shows 0s. Negative times also show 0s.
TEST(Utils, FormatTimeShowsTheTwoLargestUnitsAndDropsDays) {
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {{3725, "1h02m"}, {125, "2m05s"},  {59, "59s"},       {0, "0s"},
                          {60, "1m00s"},   {3600, "1h00m"}, {90000, "1h00m"},  {86399, "23h59m"},
                          {86400, "0s"},   {-5, "0s"},      {INT_MAX, "3h14m"}};
    for (const Case& c : cases)
        EXPECT_EQ(Utils::FormatTime(c.seconds), c.text) << c.seconds;
}

// A negative remainder is moved up by the divisor: -366 leaves -1, which becomes 364. A divisor of
// 0 gives 0.
TEST(Utils, ModPositiveIsNeverNegative) {
    struct Case {
        int a, b, result;
    };
    const Case cases[] = {{-5, 365, 360},           {370, 365, 5},      {0, 365, 0},
                          {-365, 365, 0},           {-366, 365, 364},   {200000, 100000, 0},
                          {-200001, 100000, 99999}, {INT_MIN, 365, 57}, {4, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Utils::ModPositive(c.a, c.b), c.result) << c.a << " mod " << c.b;
}

TEST(Utils, TimestampCutsToWholeSecondsOfTheSettableClock) {
    using namespace std::chrono;
    auto at = [](double unixSeconds) {
        return [unixSeconds] {
            return system_clock::time_point(
                duration_cast<system_clock::duration>(duration<double>(unixSeconds)));
        };
    };
    Utils::SetClock(at(1577836800.9)); // 2020-01-01 00:00:00.9 UTC
    EXPECT_EQ(Utils::Timestamp(), 1577836800);
    Utils::SetClock(at(-0.5));
    // Cutting goes towards zero; rounding down would give -1.
    EXPECT_EQ(Utils::Timestamp(), 0);
    // The clock is static, so the real one is put back for later tests.
    Utils::SetClock(nullptr);
    auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(Utils::Timestamp(), now, 2);
}

} // namespace
} // namespace Tavvik
