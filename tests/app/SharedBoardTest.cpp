// Two game processes pointed at one real redis-server: each one's run lands on the shared board,
// and each sees the other's score and its own rank.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "support/RedisServer.h"
#include "support/TempFolder.h"

namespace {

std::string Shell(const std::string& p_command) {
    std::string output;
    FILE* pipe = ::popen((p_command + " 2>&1").c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    ::pclose(pipe);
    return output;
}

TEST(SharedBoard, TwoGameProcessesSeeEachOthersScoresAndRanks) {
    TestSupport::RedisServer server;
    ASSERT_TRUE(server.running()) << "redis-server did not start";
    const TestSupport::TempFolder dir("shared");
    // A launch and no more taps: the flock falls, the game-over screen reports the run.
    std::ofstream(dir / "fall.txt") << "2.0 tap\n9.0 quit\n";
    for (const char* player : {"ann", "bob"}) {
        const std::string out =
            Shell(std::string("USER=") + player + " " + TAVVIK_BINARY + " --headless --data-dir " +
                  (dir / player).string() + " --leaderboard " + server.url("board") + " --script " +
                  (dir / "fall.txt").string());
        EXPECT_NE(out.find("Reported score successfully"), std::string::npos)
            << player << ": " << out;
    }
    const std::string cli = "redis-cli -p " + std::to_string(server.port) + " ";
    EXPECT_EQ(Shell(cli + "ZCARD board"), "2\n");
    const std::string names = Shell(cli + "HVALS board:names");
    EXPECT_NE(names.find("ann"), std::string::npos) << names;
    EXPECT_NE(names.find("bob"), std::string::npos) << names;
    // Each player's own identifier, from its data folder, has a rank on the one board.
    for (const char* player : {"ann", "bob"}) {
        std::ifstream in(dir / player / "player.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto at = text.find("\"id\": \"");
        ASSERT_NE(at, std::string::npos) << text;
        const std::string id = text.substr(at + 7, 32);
        const std::string rank = Shell(cli + "ZREVRANK board " + id);
        EXPECT_TRUE(rank == "0\n" || rank == "1\n") << player << " " << rank;
    }
}

} // namespace
