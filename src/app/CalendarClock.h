#pragma once
// The clock every wall-clock read of the game goes through (gift timers, days of play). In a
// window it is the real clock, moved to --epoch when one is given. Headless it starts at the real
// time, or at --epoch, and moves on with the game's frames, so a headless session of 200 s sees
// 200 s pass on the calendar and two sessions with one seed and one epoch stay identical.
#include <optional>

namespace Tavvik {

class CalendarClock {
public:
    // Sets the game's wall clock for a session; p_epoch in Unix seconds.
    static void Install(bool p_headless, std::optional<long long> p_epoch);
    // Back to the system clock.
    static void Uninstall();
};

} // namespace Tavvik
