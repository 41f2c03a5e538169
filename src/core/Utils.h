#pragma once
// Small helpers shared by the screens and timers: Unix time, currency and countdown texts, and a
// remainder that is never negative.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace Tavvik {

class Utils {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Whole seconds since 1970-01-01 00:00:00 UTC, cut toward zero; 64 bits, so nothing wraps in
    // 2038.
    static std::int64_t Timestamp();
    // "1 234 567": groups of three digits separated by single spaces, "-" in front of negatives.
    static std::string FormatNumber(int p_value);
    // Countdown text: "1h02m", "2m05s" or "59s"; whole days are not shown.
    static std::string FormatTime(int p_seconds);
    // (a + |a * b|) remainder b: for b > 0 the result is a modulo b in 0..b-1. b == 0 gives 0.
    static int ModPositive(int p_a, int p_b);
    // Today's day of the year, 1..366, on the local calendar at Timestamp().
    static int DayOfYear();

    // Replaces the wall clock (tests); an empty function restores the system clock.
    static void SetClock(Clock p_clock);

private:
    static Clock& CurrentClock();
};

} // namespace Tavvik
