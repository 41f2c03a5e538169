#pragma once
// What the command line asks of a run of the program.
#include <optional>
#include <string>

namespace Tavvik {

struct AppConfig {
    bool headless = false;
    long frames = 0;    // 0: no frame limit
    double seconds = 0; // 0: no time limit
    std::optional<unsigned> seed;
    std::optional<long long> epoch; // Unix seconds the calendar starts at
    std::string dataDir, lang, script, screenshot, report, scene, contentDir, shareDir;
    std::string videos = "ready"; // what the video service reports: ready, none or fail
    // "local" or redis://HOST:PORT[/KEY], and whether analytics lines are kept: given on the
    // command line, they decide for the session over the settings file (which they leave as it is).
    std::optional<std::string> leaderboard;
    std::optional<bool> analytics;
    std::string record; // --record: write the session's replay here
    std::string verify; // --verify: play this replay headless and compare its score
    bool bot = false;
    bool checkContent = false; // load every content file, report the broken ones, play nothing
    int runs = 0;
    int width = 540, height = 960;
    static constexpr int MinSize = 16, MaxSize = 8192;
    bool hasSafeArea = false;
    struct {
        float top, bottom, left, right;
    } safeArea{0, 0, 0, 0};
};

// Runs the game until it quits; returns the process exit code (2: bad content or configuration).
int RunApp(const AppConfig& p_config);

} // namespace Tavvik
