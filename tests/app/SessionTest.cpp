// Whole sessions as a player or a script runs them: the autopilot's runs to the end (under the
// sanitizer preset this is where leaks and undefined behaviour of the game's own paths show), two
// instances on one data folder, and failures that must not pass for success.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

#include "support/Program.h"

using namespace TestSupport;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> Listing(const fs::path& p_folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(p_folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files[e.path().filename().string()] = text.str();
    }
    return files;
}

// A long session from a fresh record: every run asked for is played and reported, the last one
// to the leaderboard too, and the autopilot takes the videos the screens offer (from the third
// run on with this seed, a mission reward to double).
TEST(SessionTest, TheAutopilotPlaysALongSessionToItsEndAndWatchesTheVideosOffered) {
    ScratchFolder folder("bot-session");
    ProgramResult r = RunProgram("--headless --bot --runs 4 --seed 3 --data-dir " +
                                 (folder / "data") + " --report " + (folder / "report.jsonl"));
    EXPECT_EQ(r.code, 0) << GameLines(r.output);
    std::string report = folder.Read("report.jsonl");
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 5) << report; // four runs, a summary
    EXPECT_NE(report.find("\"summary\":true,\"runs\":4"), std::string::npos) << report;
    std::smatch videos;
    ASSERT_TRUE(std::regex_search(report, videos, std::regex("\"videos\":(\\d+)"))) << report;
    EXPECT_GT(std::stoi(videos[1]), 0) << report;
    // The last run asked for reaches the leaderboard too: the session waits for its report.
    const std::string board = folder.Read("data/leaderboard.json");
    size_t scores = 0;
    for (size_t at = board.find("\"score\""); at != std::string::npos;
         at = board.find("\"score\"", at + 1))
        ++scores;
    EXPECT_EQ(scores, 4u) << board;
    // Sanitizers report on stderr; a clean session says nothing of the kind.
    for (const char* word : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(r.output.find(word), std::string::npos) << r.output;
}

TEST(SessionTest, HelpNamesTheCapOfHeadlessSessions) {
    ProgramResult r = RunProgram("--help");
    EXPECT_NE(r.output.find("one hour of game time"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--runs N"), std::string::npos) << r.output;
}

// While one game holds the data folder, a second one says so once and writes nothing there.
TEST(SessionTest, ASecondInstanceWritesNothingToTheDataFolder) {
    ScratchFolder folder("two-instances");
    ProgramResult first = RunProgram("--headless --frames 30 --data-dir " + folder.path().string());
    ASSERT_EQ(first.code, 0) << GameLines(first.output);
    ASSERT_TRUE(fs::exists(folder.path() / "user.dat"));
    auto before = Listing(folder.path());
    // This test stands for the first instance, still playing.
    int lock = ::open((folder.path() / ".tavvik.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    ProgramResult second =
        RunProgram("--headless --frames 120 --bot --data-dir " + folder.path().string());
    ::close(lock);
    std::string lines = GameLines(second.output);
    EXPECT_EQ(second.code, 0) << lines;
    auto said = [&](const std::string& p_text) {
        size_t n = 0;
        for (size_t at = lines.find(p_text); at != std::string::npos;
             at = lines.find(p_text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(said("another Tavvik is using the data folder"), 1u) << lines;
    EXPECT_EQ(Listing(folder.path()), before);
}

TEST(SessionTest, AFailedScriptScreenshotFailsTheRunLikeAFailedScreenshot) {
    ScratchFolder folder("failed-shot");
    folder.Write("s.txt", "0.2 screenshot /nonexistent/folder/mid.png\n0.4 quit\n");
    ProgramResult scripted = RunProgram("--headless --data-dir " + (folder / "data") +
                                        " --script " + (folder / "s.txt"));
    ProgramResult direct = RunProgram("--headless --frames 10 --data-dir " + (folder / "data") +
                                      " --screenshot /nonexistent/folder/last.png");
    EXPECT_NE(direct.code, 0) << GameLines(direct.output);
    EXPECT_EQ(scripted.code, direct.code) << GameLines(scripted.output);
    EXPECT_NE(GameLines(scripted.output).find("mid.png"), std::string::npos) << scripted.output;
}

} // namespace
