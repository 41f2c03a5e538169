#include "core/Utils.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace Tavvik {

Utils::Clock& Utils::CurrentClock() {
    static Clock clock;
    return clock;
}

void Utils::SetClock(Clock p_clock) {
    CurrentClock() = std::move(p_clock);
}

std::int64_t Utils::Timestamp() {
    const Clock& clock = CurrentClock();
    auto now = clock ? clock() : std::chrono::system_clock::now();
    // duration_cast cuts toward zero, also before 1970.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    return static_cast<std::int64_t>(seconds);
}

std::string Utils::FormatNumber(int p_value) {
    if (p_value == 0)
        return "0";
    // Widened so that the most negative int can be negated.
    std::int64_t magnitude = std::llabs(static_cast<long long>(p_value));
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (p_value < 0)
        out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(' ');
        out.push_back(digits[i]);
    }
    return out;
}

std::string Utils::FormatTime(int p_seconds) {
    // A countdown that has run out reads "0s", never a negative time.
    int total = p_seconds < 0 ? 0 : p_seconds;
    int hours = (total / 3600) % 24;
    int minutes = (total / 60) % 60;
    int seconds = total % 60;
    auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    if (hours > 0)
        return std::to_string(hours) + "h" + two(minutes) + "m";
    if (minutes > 0)
        return std::to_string(minutes) + "m" + two(seconds) + "s";
    return std::to_string(seconds) + "s";
}

int Utils::ModPositive(int p_a, int p_b) {
    if (p_b == 0)
        return 0;
    // 64-bit: a * b does not fit an int for large arguments.
    std::int64_t a = p_a, b = p_b;
    std::int64_t product = a * b;
    return static_cast<int>((a + (product < 0 ? -product : product)) % b);
}

int Utils::DayOfYear() {
    // The same clock as the gift timers, read in the local time zone.
    std::time_t now = static_cast<std::time_t>(Timestamp());
    std::tm local{};
    if (!::localtime_r(&now, &local))
        return 1;
    return local.tm_yday + 1;
}

} // namespace Tavvik
