// The game started twice in one process, as `--headless --bot --seed S` starts it: from the title,
// in a fresh data folder each time, the autopilot playing to its report. The second session is the
// same session as the first, so nothing of the first (statics of the game, the autopilot, time,
// the random source, pools, the physics world) may be left over to change it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/AppHooks.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p_file) {
    std::ifstream in(p_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Session {
    int code = -1;
    std::string report;
    std::map<std::string, std::string> data; // every file the session left in its data folder
};

// One whole session in this process, from an empty data folder at p_folder/data: p_runs ended
// runs, or p_frames frames when given.
Session Play(const fs::path& p_folder, unsigned p_seed, int p_runs, long p_frames = 0) {
    std::error_code ignored;
    fs::remove_all(p_folder, ignored);
    fs::create_directories(p_folder / "data");
    Tavvik::AppConfig config;
    config.headless = true;
    config.bot = true;
    config.seed = p_seed;
    config.epoch = 1784419200;
    config.runs = p_runs;
    config.frames = p_frames;
    config.width = 90;
    config.height = 160;
    config.dataDir = (p_folder / "data").string();
    config.report = (p_folder / "report.jsonl").string();
    config.analytics = false;
    config.leaderboard = "local";
    Session s;
    s.code = Tavvik::RunApp(config);
    s.report = Read(p_folder / "report.jsonl");
    // The player's leaderboard identity is drawn anew for every data folder, on purpose.
    for (const auto& e : fs::directory_iterator(p_folder / "data"))
        if (e.is_regular_file() && e.path().filename() != "player.json")
            s.data[e.path().filename().string()] = Read(e.path());
    return s;
}

TEST(SessionAgain, TwoAutopilotSessionsOfOneSeedInOneProcessAreOneSession) {
    TestSupport::TempFolder folder("again");
    const Session first = Play(folder / "play", 3, 2);
    ASSERT_EQ(first.code, 0);
    ASSERT_NE(first.report.find("\"summary\":true,\"runs\":2"), std::string::npos) << first.report;
    // Another seed in between, closed in the middle of a run, leaves nothing behind either.
    const Session other = Play(folder / "play", 11, 0, 60L * 20);
    ASSERT_EQ(other.code, 0);
    ASSERT_NE(other.report.find("\"end\":\"quit\""), std::string::npos) << other.report;
    const Session second = Play(folder / "play", 3, 2);
    ASSERT_EQ(second.code, 0);
    EXPECT_EQ(first.report, second.report);
    ASSERT_EQ(first.data.size(), second.data.size());
    for (const auto& [name, text] : first.data) {
        ASSERT_TRUE(second.data.count(name)) << name;
        EXPECT_TRUE(text == second.data.at(name)) << name << " differs";
    }
}

} // namespace
