// A run anyone can check: --record writes the session's replay, --verify plays it headless and
// agrees on the score; a replay tampered with does not verify, a broken one is refused.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "support/TempFolder.h"

namespace {

struct Result {
    int code;
    std::string output;
};

Result Tavvik(const std::string& p_args) {
    const std::string command = std::string(TAVVIK_BINARY) + " " + p_args + " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {-1, ""};
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string Read(const std::filesystem::path& p_path) {
    std::ifstream in(p_path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Replay, ARecordedRunVerifiesAndATamperedOneDoesNot) {
    const TestSupport::TempFolder dir("replay");
    // A few taps keep the flock up a while, then it falls: one run, its result, a quit.
    std::ofstream(dir / "play.txt") << "2.0 tap\n2.5 tap\n3.0 tap\n3.4 tap\n3.9 tap\n12.0 quit\n";
    const auto replay = dir / "run.json";
    Result recorded =
        Tavvik("--headless --seed 5 --data-dir " + (dir / "data").string() + " --script " +
               (dir / "play.txt").string() + " --record " + replay.string() + " --report -");
    ASSERT_EQ(recorded.code, 0) << recorded.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(recorded.output, m, std::regex(R"("run":1,"score":(\d+))")))
        << recorded.output;
    const std::string score = m[1];

    Result verified = Tavvik("--verify " + replay.string());
    EXPECT_EQ(verified.code, 0) << verified.output;
    EXPECT_NE(verified.output.find("score " + score + " (recorded " + score + ")"),
              std::string::npos)
        << verified.output;

    // A claimed score that the inputs do not give.
    std::string text = Read(replay);
    const std::string claim = "\"score\":" + score;
    ASSERT_NE(text.find(claim), std::string::npos);
    std::string inflated = text;
    inflated.replace(inflated.find(claim), claim.size(),
                     "\"score\":" + std::to_string(std::stoi(score) + 50));
    std::ofstream(dir / "inflated.json") << inflated;
    Result tampered = Tavvik("--verify " + (dir / "inflated.json").string());
    EXPECT_EQ(tampered.code, 3) << tampered.output;

    // Not a replay at all.
    std::ofstream(dir / "broken.json") << "{\"version\": 1, \"seed\": \"x\"}";
    Result broken = Tavvik("--verify " + (dir / "broken.json").string());
    EXPECT_EQ(broken.code, 2) << broken.output;
    EXPECT_EQ(Tavvik("--verify " + replay.string() + " --bot").code, 2);
}

} // namespace
