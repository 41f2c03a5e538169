/*
 * Chooses the source behind the game's wall-clock reads: the frames' time when headless, a steady
 * clock shifted to the given epoch in a window, or the plain system clock.
 */
#include "app/CalendarClock.h"

#include <chrono>

#include "core/Utils.h"
#include "platform/runtime/Time.h"

namespace Tavvik {

void CalendarClock::Install(bool p_headless, std::optional<long long> p_epoch) {
    using namespace std::chrono;
    const system_clock::time_point start =
        p_epoch ? system_clock::time_point(seconds(*p_epoch)) : system_clock::now();
    if (p_headless) {
        // The frames' real time: 1/60 s a frame on the manual clock.
        Utils::SetClock([start] {
            return start + duration_cast<system_clock::duration>(
                               duration<double>(Engine::Time::realtimeSinceStartup));
        });
        return;
    }
    if (!p_epoch) {
        Utils::SetClock(nullptr);
        return;
    }
    // Elapsed time comes from the steady clock, so a change to the system's time during play does
    // not move the shifted calendar.
    const steady_clock::time_point began = steady_clock::now();
    Utils::SetClock([start, began] {
        return start + duration_cast<system_clock::duration>(steady_clock::now() - began);
    });
}

void CalendarClock::Uninstall() { Utils::SetClock(nullptr); }

} // namespace Tavvik
