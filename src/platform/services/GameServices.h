#pragma once
// Game services: sign the player in, report scores to a leaderboard, read the board. Every answer
// arrives through a callback on the main thread, from Poll, never inside the call that asked: a
// service may talk to a server, and a frame never waits for it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Engine {

struct LeaderboardEntry {
    int rank = 0; // 1 for the best
    std::string name;
    std::int64_t score = 0;
    std::int64_t date = 0; // Unix seconds of the run, where the board keeps it (0 otherwise)
    bool self = false;     // this player's entry
};

struct LeaderboardView {
    bool ok = false;
    std::vector<LeaderboardEntry> top; // the ten best, best first
    int ownRank = 0;                   // this player's rank, 0 without an entry
    std::int64_t ownBest = 0;
    std::string error;
};

// Who this player is on a board: a random identifier made once, and a display name.
struct PlayerIdentity {
    std::string id;
    std::string name;
    // Reads player.json of the data folder, or makes it (the name: the system user's name).
    static PlayerIdentity LoadOrCreate(const std::string& p_folder);
    static constexpr const char* FileName = "player.json";
};

class GameServices {
public:
    virtual ~GameServices() = default;
    // Makes it the game's social back end.
    virtual void Activate() {}
    virtual void Authenticate(std::function<void(bool)> p_done) = 0;
    virtual bool IsAuthenticated() const = 0;
    // p_replay, when given, is kept beside the score on boards that keep replays.
    virtual void ReportScore(std::int64_t p_score, const std::string& p_board,
                             std::function<void(bool)> p_done,
                             const std::string& p_replay = {}) = 0;
    virtual void LoadBoard(const std::string& p_board,
                           std::function<void(LeaderboardView)> p_done) = 0;
    // Hands out the answers that arrived; called once a frame on the main thread.
    void Poll();

    static GameServices& Get();
    // Replaces the service; nullptr puts back the one that never signs in.
    static void Install(std::unique_ptr<GameServices> p_service);

protected:
    // Queues an answer for the next Poll (any thread).
    void Answer(std::function<void()> p_call);

private:
    std::mutex _answersLock;
    std::vector<std::function<void()>> _answers;
};

// The local board: a file of the data folder (leaderboard.json, written whole through a temporary
// file) keeping this player's ten best runs with their dates. Always signed in.
class LocalGameServices final : public GameServices {
public:
    LocalGameServices(std::string p_path, PlayerIdentity p_player,
                      std::function<std::int64_t()> p_now);
    void Authenticate(std::function<void(bool)> p_done) override;
    bool IsAuthenticated() const override { return _signedIn; }
    void ReportScore(std::int64_t p_score, const std::string& p_board,
                     std::function<void(bool)> p_done, const std::string& p_replay = {}) override;
    void LoadBoard(const std::string& p_board,
                   std::function<void(LeaderboardView)> p_done) override;

    static constexpr const char* FileName = "leaderboard.json";
    static constexpr std::size_t Kept = 10;

private:
    std::string _path;
    PlayerIdentity _player;
    std::function<std::int64_t()> _now;
    bool _signedIn = false;
    bool _brokenSaid = false; // a broken file was reported (once)
};

// A board shared by every player pointed at one Redis server: a sorted set (a score only ever
// raises a player's entry), the names in a hash beside it and each player's best run's replay in
// another. All talk to the server happens on a worker thread. A password comes from
// TAVVIK_REDIS_PASSWORD and is never logged.
class RedisGameServices final : public GameServices {
public:
    struct Address {
        std::string host;
        int port = 6379;
        std::string key; // empty: the board named by the game
    };
    // redis://HOST:PORT[/KEY]; nothing for anything else.
    static std::optional<Address> Parse(const std::string& p_url);

    RedisGameServices(Address p_address, PlayerIdentity p_player);
    ~RedisGameServices() override;
    RedisGameServices(const RedisGameServices&) = delete;
    RedisGameServices& operator=(const RedisGameServices&) = delete;

    void Authenticate(std::function<void(bool)> p_done) override;
    bool IsAuthenticated() const override { return _signedIn; }
    void ReportScore(std::int64_t p_score, const std::string& p_board,
                     std::function<void(bool)> p_done, const std::string& p_replay = {}) override;
    void LoadBoard(const std::string& p_board,
                   std::function<void(LeaderboardView)> p_done) override;

    static constexpr const char* PasswordVariable = "TAVVIK_REDIS_PASSWORD";

private:
    struct Connection;
    void Run(std::function<void(Connection&)> p_job);
    void Work();
    std::string Key(const std::string& p_board) const;

    Address _address;
    PlayerIdentity _player;
    std::atomic<bool> _signedIn{false};
    std::unique_ptr<Connection> _connection; // the worker's alone
    std::mutex _jobsLock;
    std::condition_variable _jobsReady;
    std::deque<std::function<void(Connection&)>> _jobs;
    bool _stopping = false;
    std::thread _worker;
};

} // namespace Engine
