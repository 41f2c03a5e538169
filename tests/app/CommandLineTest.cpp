// The program as a player or a script starts it: options, exit codes and what it leaves behind.
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The exit code is -1 when the program could not be started or did not exit by itself, for example
// when a signal killed it; that matches none of the codes the tests expect.
struct Result {
    int code;
    std::string output;
};

// Runs the program through the shell, so p_args is split at spaces and paths in it must not
// contain any. Error output is merged into the same text, because the messages may come on either
// stream.
Result RunTavvik(const std::string& p_args) {
    std::string command = std::string(TAVVIK_BINARY) + " " + p_args + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, ""};
    std::array<char, 4096> buffer{};
    // Reads to the end before pclose, which waits for the program to exit. A line longer than the
    // buffer arrives in pieces and is joined again here.
    while (fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(CommandLineTest, BadValuesGiveOneLineAndExitCodeTwo) {
    struct Case {
        const char* args;
        const char* says;
    };
    // Some values sit just past a type's limit: 1e39 fits a double but not a float, which ends
    // near 3.4e38, and 4294967296 is 2 to the power 32, one more than a 32-bit unsigned number
    // holds.
    const Case cases[] = {
        {"--frames -3", "--frames"},
        {"--frames abc", "--frames"},
        {"--seconds 0", "--seconds"},
        {"--runs 0", "--runs"},
        {"--size 540", "--size"},
        {"--size 10x10000000", "--size"},
        {"--safe-area 1,2,3", "--safe-area"},
        {"--videos maybe", "--videos"},
        {"--lang Klingon", "Klingon"},
        {"--script /nonexistent/script.txt", "--script"},
        {"--no-such-option", "no-such-option"},
        // Values the range check must catch before anything converts or opens them.
        {"--safe-area 1e39,0,0,0", "--safe-area"},
        {"--safe-area 99999999999999999999,0,0,0", "--safe-area"},
        {"--safe-area 1500,1500,0,0", "--safe-area"},
        {"--size 00x00", "--size"},
        {"--size 15x960", "--size"},
        {"--size 99999x99999", "--size"},
        {"--size 540x8193", "--size"},
        {"--seconds nan", "--seconds"},
        {"--seconds inf", "--seconds"},
        {"--seconds 1e308", "--seconds"},
        {"--frames 99999999999999999999", "--frames"},
        {"--frames 1.5", "--frames"},
        {"--runs 1e9", "--runs"},
        {"--seed -1", "--seed"},
        {"--seed 4294967296", "--seed"},
    };
    for (const Case& c : cases) {
        Result r = RunTavvik(std::string("--headless ") + c.args);
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
        // Counts line ends, so a message without a final newline passes too. The size limit below
        // catches one that is long but stays on a single line.
        EXPECT_LE(std::count(r.output.begin(), r.output.end(), '\n'), 1)
            << c.args << ": " << r.output;
        // Short: no huge number spelt out in full.
        EXPECT_EQ(r.output.find("0000000000000000000000"), std::string::npos)
            << c.args << ": " << r.output;
        EXPECT_LT(r.output.size(), 500u) << c.args << ": " << r.output;
    }
}

TEST(CommandLineTest, HelpListsTheOptionsAndSucceeds) {
    Result r = RunTavvik("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* option :
         {"--headless", "--frames", "--seed", "--data-dir", "--bot", "--report"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

// Every option --help names has its row in the README's option table.
TEST(CommandLineTest, TheReadmeTableHasEveryOptionOfHelp) {
    Result r = RunTavvik("--help");
    ASSERT_EQ(r.code, 0);
    std::ifstream in(std::string(TAVVIK_SOURCE_DIR) + "/README.md");
    std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(readme.empty());
    int options = 0;
    // An option is found by the two spaces before its dashes. In "  --runs N", at + 2 is the first
    // dash and end is the space after the name, which cuts out "--runs". If no end mark follows,
    // substr simply takes the rest of the text.
    for (size_t at = r.output.find("  --"); at != std::string::npos;
         at = r.output.find("  --", at + 1)) {
        size_t end = r.output.find_first_of(" \n,=", at + 2);
        const std::string option = r.output.substr(at + 2, end - at - 2);
        if (option == "--help")
            continue;
        ++options;
        // A row starts with the option in backticks, maybe after another one ("`--bot`, `--runs
        // N`").
        const bool inTable = readme.find("| `" + option) != std::string::npos ||
                             readme.find(", `" + option) != std::string::npos;
        EXPECT_TRUE(inTable) << option << " has no row in the README's table";
    }
    // Guards the loop itself: if the layout of the help changed and no option was found, the
    // checks above would pass without having looked at anything.
    EXPECT_GT(options, 20) << r.output;
}

TEST(CommandLineTest, AHeadlessRunLeavesAReadableSave) {
    TestSupport::TempFolder dir("cli-save");
    Result r = RunTavvik("--headless --frames 120 --data-dir " + dir.string());
    EXPECT_EQ(r.code, 0) << r.output;
    // Must stop the test here, since file_size throws when the file is missing.
    ASSERT_TRUE(std::filesystem::exists(dir / "user.dat")) << r.output;
    EXPECT_GT(std::filesystem::file_size(dir / "user.dat"), 0u);
    std::filesystem::remove_all(dir);
}

TEST(CommandLineTest, ABadScriptLineNamesItsFileAndLine) {
    TestSupport::TempFolder dir("cli-script");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program reads it. The first line is valid and the second has a word where the time
    // belongs, hence "bad.txt:2" below.
    std::ofstream(dir / "bad.txt") << "0.5 tap\nsoon tap\n";
    Result r = RunTavvik("--headless --data-dir " + dir.string() + " --script " +
                         (dir / "bad.txt").string());
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("bad.txt:2"), std::string::npos) << r.output;
    std::filesystem::remove_all(dir);
}

TEST(CommandLineTest, AScriptedScreenshotIsWrittenAndTheScriptQuits) {
    TestSupport::TempFolder dir("cli-shot");
    // Two pictures by two routes: the script takes mid.png at 0.5 s, and the --screenshot option
    // asks for last.png. No --frames is given, so the quit line is what should end the run.
    std::ofstream(dir / "s.txt") << "0.2 tap\n0.5 screenshot " << (dir / "mid.png").string()
                                 << "\n0.6 quit\n";
    Result r = RunTavvik("--headless --data-dir " + dir.string() + " --script " +
                         (dir / "s.txt").string() + " --screenshot " + (dir / "last.png").string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "mid.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "last.png"));
    std::filesystem::remove_all(dir);
}

TEST(CommandLineTest, AHeadlessScriptWithoutQuitEndsTenSecondsAfterItsLastLine) {
    TestSupport::TempFolder dir("cli-tail");
    std::ofstream(dir / "s.txt") << "0.3 tap\n2.0 key x\n";
    Result r = RunTavvik("--headless --data-dir " + dir.string() + " --script " +
                         (dir / "s.txt").string());
    EXPECT_EQ(r.code, 0) << r.output;
    // The ten seconds count from the time of the last line, not from the start: 2.0 + 10.0 = 12.0.
    EXPECT_NE(r.output.find("stopping 10.0 s after its last line, at 12.0 s"), std::string::npos)
        << r.output;
    // The help states the same limit, so a change to the delay has to be made in both texts.
    EXPECT_NE(RunTavvik("--help").output.find("ends 10 s after the last line"), std::string::npos);
    std::filesystem::remove_all(dir);
}

} // namespace
