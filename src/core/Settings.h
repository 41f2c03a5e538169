#pragma once
// The player's settings beside the save: what the settings screen changes. Every switch is off by
// default, so a player who never opens the screen plays the game as it is.
#include <string>

namespace Tavvik {

struct Settings {
    bool analytics = true;             // keep analytics lines
    std::string leaderboard = "local"; // "local", or redis://HOST:PORT[/KEY] for a shared board
    std::string displayName;           // the player's name on a shared board (empty: the device's)
    bool reducedMotion = false;        // no shakes, no flashes, no parallax speed-ups
    bool colourSafe = false; // obstacles and coins outlined so they read apart in any colour vision
    int textSize = 100;      // percent: 100, 125 or 150

    // The settings of this session.
    static Settings& Current();
};

} // namespace Tavvik
