// The leaderboards: the local file of ten best runs, and the board shared on a real Redis server,
// whose answers come on the main thread and never inside the call.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "platform/runtime/Log.h"
#include "platform/services/GameServices.h"
#include "support/RedisServer.h"
#include "support/TempFolder.h"

using namespace Engine;

namespace {

// Polls until the answer came (a worker thread answers a shared board).
template <class T> T Await(GameServices& p_services, std::optional<T>& p_answer) {
    // Polls up to 400 times with 5 ms between, so a missing answer costs about two seconds. An
    // answer that comes with the first Poll ends the loop without any sleep.
    for (int i = 0; i < 400 && !p_answer; ++i) {
        p_services.Poll();
        if (!p_answer)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. After a timeout the caller gets T{}, such as false, and the test
    // goes on, already marked as failed.
    EXPECT_TRUE(p_answer.has_value());
    return p_answer.value_or(T{});
}

bool Report(GameServices& p_services, std::int64_t p_score, const std::string& p_board,
            const std::string& p_replay = {}) {
    // Empty means no answer yet, which keeps a missing answer apart from an answer of false.
    std::optional<bool> ok;
    p_services.ReportScore(
        p_score, p_board, [&](bool p_ok) { ok = p_ok; }, p_replay);
    return Await(p_services, ok);
}

LeaderboardView Board(GameServices& p_services, const std::string& p_board) {
    std::optional<LeaderboardView> view;
    p_services.LoadBoard(p_board, [&](LeaderboardView p_view) { view = std::move(p_view); });
    return Await(p_services, view);
}

bool SignIn(GameServices& p_services) {
    std::optional<bool> ok;
    p_services.Authenticate([&](bool p_ok) { ok = p_ok; });
    return Await(p_services, ok);
}

TEST(LocalBoard, KeepsThePlayersTenBestRunsWithTheirDatesAcrossRestarts) {
    const TestSupport::TempFolder dir("board-local");
    const PlayerIdentity player = PlayerIdentity::LoadOrCreate(dir.string());
    EXPECT_EQ(player.id.size(), 32u);
    EXPECT_EQ(PlayerIdentity::LoadOrCreate(dir.string()).id, player.id) << "made once";
    std::int64_t clock = 1'700'000'000;
    const std::string path = (dir / LocalGameServices::FileName).string();
    {
        // The clock is captured by reference, so each ++clock below dates the next report one
        // second later.
        LocalGameServices board(path, player, [&] { return clock; });
        EXPECT_FALSE(Report(board, 5, "b")) << "nothing before the sign-in";
        ASSERT_TRUE(SignIn(board));
        // Twelve scores for ten places. Sorted they run 90, 90, 77, 61, 55, 40, 23, 12, 8, 7, 3,
        // 1, so 3 and 1 drop out and 7 is last. By the time 1 is reported ten better runs are
        // held, yet the report still has to answer true.
        for (int score : {40, 7, 90, 12, 3, 55, 61, 8, 23, 77, 1, 90}) {
            ++clock;
            EXPECT_TRUE(Report(board, score, "b"));
        }
    }
    // A second object on the same path stands for the restart: what it shows can only have come
    // from the file.
    LocalGameServices again(path, player, [&] { return clock; });
    ASSERT_TRUE(SignIn(again));
    const LeaderboardView view = Board(again, "b");
    ASSERT_TRUE(view.ok);
    ASSERT_EQ(view.top.size(), LocalGameServices::Kept);
    EXPECT_EQ(view.top.front().score, 90);
    // The 90s are the third and the twelfth report, dated ...003 and ...012. On a tie the earlier
    // run stays ahead, so the front entry carries the date ending in 003.
    EXPECT_EQ(view.top.front().date, 1'700'000'003) << "the first 90 keeps its place";
    EXPECT_EQ(view.top.back().score, 7);
    EXPECT_EQ(view.ownRank, 1);
    EXPECT_EQ(view.ownBest, 90);
    EXPECT_EQ(view.top[3].name, player.name);
}

// A broken file is said once, not on every read, and kept aside rather than written over.
TEST(LocalBoard, ABrokenFileStartsEmptyIsSaidOnceAndKeptAsideAndAnswersComeOnlyFromPoll) {
    const TestSupport::TempFolder dir("board-broken");
    // The unnamed stream closes at the end of this statement, so the broken text is on disk before
    // the board is built.
    std::ofstream(dir / LocalGameServices::FileName) << "{ not json";
    LocalGameServices board((dir / LocalGameServices::FileName).string(), {"a", "Ann"},
                            [] { return 0; });
    // Capturing starts after the board is built, so the single warning counted below has to come
    // from a later call.
    LogCapture log;
    bool answered = false;
    board.Authenticate([&](bool) { answered = true; });
    EXPECT_FALSE(answered) << "never inside the call";
    board.Poll();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(Board(board, "b").top.empty());
    // The second read is there on purpose: a board that parsed the broken file again would warn
    // twice and fail the count below.
    EXPECT_TRUE(Board(board, "b").top.empty());
    EXPECT_TRUE(Report(board, 4, "b"));
    EXPECT_EQ(Board(board, "b").top.size(), 1u);
    // Counts across the sign-in, three reads and one report, all of them made after the file
    // broke.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("kept as")) << "the warning names the kept file";
    std::ifstream kept(dir / (std::string(LocalGameServices::FileName) + ".bad-1"));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "{ not json");
}

TEST(RedisBoard, AddressesAreCheckedBeforeUse) {
    // The accepted ports include 6379 and 7000, while 0 and 65536, just outside the valid range,
    // are refused, as is a port with a letter in it. The key may be left out altogether, but a
    // slash with nothing after it is refused.
    const struct {
        const char* url;
        bool ok;
    } cases[] = {{"redis://127.0.0.1:6379", true}, {"redis://board.example:7000/weekly", true},
                 {"redis://host:0", false},        {"redis://host:65536", false},
                 {"redis://:6379", false},         {"redis://host", false},
                 {"http://host:6379", false},      {"redis://host:63x9", false},
                 {"redis://host:6379/", false}};
    for (const auto& c : cases)
        EXPECT_EQ(RedisGameServices::Parse(c.url).has_value(), c.ok) << c.url;
    const auto address = RedisGameServices::Parse("redis://board.example:7000/weekly");
    EXPECT_EQ(address->host, "board.example");
    EXPECT_EQ(address->port, 7000);
    EXPECT_EQ(address->key, "weekly");
}

TEST(RedisBoard, AServerThatCannotBeReachedMeansSignedOut) {
    // The port is asked for but no server is started on it, so there should be nothing to connect
    // to.
    RedisGameServices board(
        *RedisGameServices::Parse("redis://127.0.0.1:" +
                                  std::to_string(TestSupport::RedisServer::FreePort())),
        {"0123456789abcdef0123456789abcdef", "Ann"});
    EXPECT_FALSE(SignIn(board));
    EXPECT_FALSE(board.IsAuthenticated());
    // Calls on a signed-out board must still be answered, with false or a view that is not ok;
    // silence would fail inside Await.
    EXPECT_FALSE(Report(board, 10, "b"));
    EXPECT_FALSE(Board(board, "b").ok);
}

TEST(RedisBoard, PlayersOnOneServerSeeEachOthersScoresAndRanksAndOnlyBestsRaise) {
    TestSupport::RedisServer server;
    ASSERT_TRUE(server.running()) << "redis-server did not start";
    const auto address = *RedisGameServices::Parse(server.url("testboard"));
    // Both clients share one address and differ by id, and it is the id that keeps their entries
    // apart on the server.
    RedisGameServices ann(address, {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "Ann"});
    RedisGameServices bob(address, {"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "Bob"});
    ASSERT_TRUE(SignIn(ann));
    ASSERT_TRUE(SignIn(bob));
    EXPECT_TRUE(Report(ann, 120, "ignored: the address names the board", "ann's run"));
    // Ann passed another board name and Bob an empty one, yet both land on testboard, the key in
    // the address.
    EXPECT_TRUE(Report(bob, 300, "", "bob's run"));
    // 80 is below her 120, so the answer is true while ownBest below stays 120 and her rank stays
    // 2 behind Bob's 300.
    EXPECT_TRUE(Report(ann, 80, "", "a worse run")) << "reported, but it does not lower the entry";

    const LeaderboardView seenByAnn = Board(ann, "");
    ASSERT_TRUE(seenByAnn.ok);
    ASSERT_EQ(seenByAnn.top.size(), 2u);
    EXPECT_EQ(seenByAnn.top[0].name, "Bob");
    EXPECT_EQ(seenByAnn.top[0].score, 300);
    EXPECT_FALSE(seenByAnn.top[0].self);
    EXPECT_EQ(seenByAnn.top[1].name, "Ann");
    EXPECT_TRUE(seenByAnn.top[1].self);
    EXPECT_EQ(seenByAnn.ownRank, 2);
    EXPECT_EQ(seenByAnn.ownBest, 120);
    EXPECT_EQ(Board(bob, "").ownRank, 1);

    // The best run's replay is kept beside the score, for anyone to verify.
    const std::string command = "redis-cli -p " + std::to_string(server.port) +
                                " HGET testboard:replays aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    // Asks the server through redis-cli instead of the class under test, so the check also pins
    // the layout: a hash named after the board plus ":replays", with the player's id as the field.
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // Zeroed so that a command that prints nothing leaves an empty string to compare, not stray
    // bytes.
    char line[64] = {};
    std::fgets(line, sizeof line, pipe);
    ::pclose(pipe);
    // The line break is the one redis-cli prints after the value. Finding this text also shows
    // that the replay of the worse run did not replace it.
    EXPECT_EQ(std::string(line), "ann's run\n");
}

TEST(RedisBoard, APasswordFromTheEnvironmentIsSentAndAWrongOneSignsNobodyIn) {
    TestSupport::RedisServer server;
    ASSERT_TRUE(server.running());
    // Set on the running server, which asks for no password until this command has gone through.
    const std::string set =
        "redis-cli -p " + std::to_string(server.port) + " CONFIG SET requirepass s3cret >/dev/null";
    ASSERT_EQ(std::system(set.c_str()), 0);
    const auto address = *RedisGameServices::Parse(server.url("pw"));
    ::setenv(RedisGameServices::PasswordVariable, "wrong", 1);
    {
        // Each board has a scope of its own: built after the variable is set and gone before it
        // changes, so there is no doubt which password it was given.
        RedisGameServices board(address, {"cccccccccccccccccccccccccccccccc", "Cy"});
        EXPECT_FALSE(SignIn(board));
    }
    ::setenv(RedisGameServices::PasswordVariable, "s3cret", 1);
    {
        RedisGameServices board(address, {"cccccccccccccccccccccccccccccccc", "Cy"});
        EXPECT_TRUE(SignIn(board));
        // A report after the sign-in shows that the server accepts further commands from this
        // client too.
        EXPECT_TRUE(Report(board, 9, ""));
    }
    ::unsetenv(RedisGameServices::PasswordVariable);
}

} // namespace
