#pragma once
// Watches the runs of a session and writes one JSON line per ended run and a summary line:
//   {"run":1,"score":412,"seconds":38.5,"coins":7,"max_flock":5,"joined":4,"end":"obstacle"}
//   {"summary":true,"runs":5,"best":812,"mean_score":433.4,"mean_seconds":40.1,"missions":2,"gifts":1,"skins":3}
// After the runs' figures the summary counts what the session did between runs.
// "end" says what ended the run: "obstacle", "fall" (the last bird dropped out of the world) or
// "quit" (the game closed mid-run). It can also end the session after a number of runs.
#include <string>
#include <utility>
#include <vector>

namespace Tavvik {

struct RunResult {
    int run = 0;
    int score = 0;
    float seconds = 0.f;
    int coins = 0;
    int maxFlock = 0;
    int joined = 0;
    std::string end;
};

class RunReport {
public:
    // Starts watching. p_path: the file to write, "-" for standard output, "" for no file. False
    // (with the reason in p_error) when the file cannot be written; nothing is watched then.
    static bool Open(const std::string& p_path, std::string* p_error = nullptr);
    // Asks the game to quit once this many runs have ended (0: no limit).
    static void SetRunLimit(int p_runs);
    // Writes the line of a run that is still going ("quit" unless it had ended already), then the
    // summary, and stops watching. Call it while the game scene is still loaded.
    static void Close();
    static bool IsOpen();

    // The runs written so far (the current one only once it has ended).
    static const std::vector<RunResult>& Results();
    static std::string FormatLine(const RunResult& p_result);
    // What the parts of the game between runs did in the session, in the summary's order.
    using Counts = std::vector<std::pair<std::string, int>>;
    static std::string FormatSummary(const std::vector<RunResult>& p_results, const Counts& p_counts = {});
};

} // namespace Tavvik
