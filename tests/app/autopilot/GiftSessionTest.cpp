// A headless session from a fresh save: the calendar runs with the frames from --epoch, the first
// gift is ready three minutes in, and the autopilot claims it at the next title; the summary counts
// it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

namespace {

class GiftSession : public ::testing::Test {
protected:
    // The game headless with the bot for p_seconds of play; the report it writes.
    std::string Play(const std::string& p_name, int p_seconds) {
        const std::filesystem::path dir = folder / p_name;
        std::filesystem::create_directories(dir / "data");
        const std::string command =
            std::string("TZ=UTC ") + TAVVIK_BINARY +
            " --headless --size 90x160 --bot --seed 5 --epoch 1784419200 --seconds " +
            std::to_string(p_seconds) + " --data-dir " + (dir / "data").string() + " --report " +
            (dir / "report.txt").string() + " > " + (dir / "out.txt").string() + " 2>&1";
        if (std::system(command.c_str()) != 0)
            return "";
        std::ifstream in(dir / "report.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const TestSupport::TempFolder folder{"gift"};
};

TEST_F(GiftSession, TheFirstGiftIsReadyAfterThreeMinutesAndTheAutopilotClaimsIt) {
    const std::string report = Play("a", 300);
    ASSERT_FALSE(report.empty());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(report, m, std::regex(R"re("gifts":(\d+),"skins":(\d+)[,}])re")))
        << report;
    EXPECT_EQ(std::stoi(m[1]), 1) << report;
    EXPECT_GE(std::stoi(m[2]), 2) << report;
}

} // namespace
