/*
 * Answers leaderboard requests through whichever service is installed: one that refuses
 * everything, one that keeps runs in a local JSON file, or one that talks to Redis from a worker
 * thread. Each request ends in an answer queued under a lock, and callbacks run only when Poll
 * empties that queue. The Redis service adds a second queue in front: requests become jobs, one
 * thread runs them in order on the single connection, and their results go back through the answer
 * queue. Authenticate has to come first, since the other requests fail without a sign-in or an
 * open connection.
 */
#include "platform/services/GameServices.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include <hiredis/hiredis.h>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <unistd.h>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"

namespace Engine {

namespace {

// Stands in while no real service is installed, so callers of Get need no null check. Refusals
// also go through Answer, which keeps the rule that a callback never runs inside the call that
// asked. An empty view has ok false, so LoadBoard reports failure too.
class SignedOut final : public GameServices {
public:
    void Authenticate(std::function<void(bool)> p_done) override {
        Answer([p_done] { p_done(false); });
    }
    bool IsAuthenticated() const override { return false; }
    void ReportScore(std::int64_t, const std::string&, std::function<void(bool)> p_done,
                     const std::string&) override {
        Answer([p_done] { p_done(false); });
    }
    void LoadBoard(const std::string&, std::function<void(LeaderboardView)> p_done) override {
        Answer([p_done] { p_done({}); });
    }
};

// The service lives in a function static, so it exists from the first use, however early that
// comes, and starts as the one that refuses.
std::unique_ptr<GameServices>& Installed() {
    static std::unique_ptr<GameServices> service = std::make_unique<SignedOut>();
    return service;
}

// Writes p_text to p_path whole (see AtomicFile); a failure is logged with its reason.
bool WriteWhole(const std::string& p_path, const std::string& p_text) {
    std::string reason;
    if (AtomicFile::Write(p_path, p_text, &reason))
        return true;
    Log::Warning("Leaderboard: cannot write " + p_path + " (" + reason +
                 "); the previous file is kept");
    return false;
}

// Falls back from USER to the password database and then to a fixed word, so the result is never
// empty. An empty USER or a null entry name counts as missing.
std::string SystemUserName() {
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return pw->pw_name;
    return "Player";
}

// Each character takes the low four bits of one random draw, so 32 characters carry 128 bits.
// LoadOrCreate checks for this same length and alphabet.
std::string RandomIdentifier() {
    std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i)
        id += hex[device() & 15u];
    return id;
}

} // namespace

// ---- the service in use -----------------------------------------------------------------------

GameServices& GameServices::Get() {
    return *Installed();
}

// The previous service is destroyed by the assignment, and answers still queued in it go with it
// undelivered. A reference obtained from Get must not be kept across this call.
void GameServices::Install(std::unique_ptr<GameServices> p_service) {
    Installed() = p_service ? std::move(p_service) : std::make_unique<SignedOut>();
}

void GameServices::Answer(std::function<void()> p_call) {
    std::lock_guard lock(_answersLock);
    _answers.push_back(std::move(p_call));
}

void GameServices::Poll() {
    // The queue is swapped out under the lock and run without it. A callback may therefore make a
    // new request, which locks the same mutex again in Answer; its answer waits for the next Poll.
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(_answersLock);
        ready.swap(_answers);
    }
    for (auto& call : ready)
        call();
}

// A complete, well-formed file is returned as it is and not rewritten. Otherwise the gaps are
// filled and the file is written. A failed write is only logged, and the caller still gets a
// usable identity for this run.
PlayerIdentity PlayerIdentity::LoadOrCreate(const std::string& p_folder) {
    const std::string path = (std::filesystem::path(p_folder) / FileName).string();
    PlayerIdentity player;
    if (std::ifstream in(path); in) {
        try {
            const auto json = nlohmann::json::parse(in);
            player.id = json.at("id").get<std::string>();
            // A missing name is no error and is filled in below, but a name of another type
            // throws.
            player.name = json.value("name", std::string());
        } catch (const std::exception& e) {
            Log::Warning("Leaderboard: " + path + " cannot be read (" + e.what() +
                         "); a new player identifier is made");
            // The identifier may have been read before the exception, so both fields are reset
            // rather than left half filled.
            player = {};
        }
    }
    if (player.id.size() == 32 &&
        player.id.find_first_not_of("0123456789abcdef") == std::string::npos &&
        !player.name.empty())
        return player;
    // An identifier is kept when only the name is missing, because boards file the player's entry
    // under it and a new one would start a second entry.
    if (player.id.size() != 32)
        player.id = RandomIdentifier();
    if (player.name.empty())
        player.name = SystemUserName();
    WriteWhole(path, nlohmann::json{{"id", player.id}, {"name", player.name}}.dump(1) + "\n");
    return player;
}

// ---- the local board --------------------------------------------------------------------------

LocalGameServices::LocalGameServices(std::string p_path, PlayerIdentity p_player,
                                     std::function<std::int64_t()> p_now)
    : _path(std::move(p_path)), _player(std::move(p_player)), _now(std::move(p_now)) {}

namespace {

struct Run {
    std::int64_t score = 0, date = 0;
};

// A broken board file is moved aside once, named "<file>.bad-<n>", so the next report does not
// write over what it held; the board starts empty. p_said: the warning was given already.
void KeepBrokenBoard(const std::string& p_path, const std::string& p_why, bool& p_said) {
    std::error_code error;
    std::string kept;
    // Tries ".bad-1", ".bad-2" and so on, and stops at the first free name whether or not the
    // rename works. With ".bad-1" present the file becomes ".bad-2". If the rename fails, kept
    // stays empty and the warning names no copy.
    for (int n = 1; n < 1000 && kept.empty(); ++n) {
        const std::string target = p_path + ".bad-" + std::to_string(n);
        if (!std::filesystem::exists(target, error)) {
            std::filesystem::rename(p_path, target, error);
            if (!error)
                kept = target;
            break;
        }
    }
    // Only the warning is limited to once; the file has already been moved aside by this point on
    // every call.
    if (p_said)
        return;
    p_said = true;
    Log::Warning("Leaderboard: " + p_path + " cannot be read (" + p_why + "); it starts empty" +
                 (kept.empty() ? std::string() : ", the broken file is kept as " + kept));
}

// The runs kept per board, best first.
std::map<std::string, std::vector<Run>> ReadBoards(const std::string& p_path, bool& p_brokenSaid) {
    std::map<std::string, std::vector<Run>> boards;
    std::ifstream in(p_path);
    // A file that cannot be opened, as before the first report, is an empty board and gives no
    // warning.
    if (!in)
        return boards;
    try {
        const auto json = nlohmann::json::parse(in);
        for (const auto& [board, runs] : json.at("boards").items())
            for (const auto& r : runs)
                boards[board].push_back(
                    {r.at("score").get<std::int64_t>(), r.value("date", std::int64_t{0})});
    } catch (const std::exception& e) {
        // The stream is closed before the file under it is renamed.
        in.close();
        KeepBrokenBoard(p_path, e.what(), p_brokenSaid);
        // Boards read before the exception are dropped as well, so the result is either the whole
        // file or nothing.
        boards.clear();
    }
    return boards;
}

} // namespace

// The flag is set at once, before the callback is delivered, so a report made right after this
// call is accepted. Until then ReportScore answers false and LoadBoard gives a view that is not
// ok.
void LocalGameServices::Authenticate(std::function<void(bool)> p_done) {
    _signedIn = true;
    Answer([p_done] { p_done(true); });
}

// Reads the whole file, changes one board and writes all of them back, so the other boards
// survive. The answer tells whether the file was written, not whether the run made the list.
void LocalGameServices::ReportScore(std::int64_t p_score, const std::string& p_board,
                                    std::function<void(bool)> p_done, const std::string&) {
    if (!_signedIn) {
        Answer([p_done] { p_done(false); });
        return;
    }
    auto boards = ReadBoards(_path, _brokenSaid);
    auto& runs = boards[p_board];
    runs.push_back({p_score, _now ? _now() : 0});
    // The new run is added last and the sort is stable, so it lands behind older runs of equal
    // score. With ten runs ending in 50, another 50 becomes the eleventh and is cut off below.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return a.score > b.score; });
    if (runs.size() > Kept)
        runs.resize(Kept);
    nlohmann::json json;
    json["boards"] = nlohmann::json::object();
    for (const auto& [board, list] : boards) {
        auto& out = json["boards"][board] = nlohmann::json::array();
        for (const Run& r : list)
            out.push_back({{"score", r.score}, {"date", r.date}});
    }
    const bool ok = WriteWhole(_path, json.dump(1) + "\n");
    Answer([p_done, ok] { p_done(ok); });
}

// Every entry is this player's own, so the name is the current one and the own rank is 1 as soon
// as there is any run. A board without runs still gives an ok view, just an empty one.
void LocalGameServices::LoadBoard(const std::string& p_board,
                                  std::function<void(LeaderboardView)> p_done) {
    LeaderboardView view;
    view.ok = _signedIn;
    if (_signedIn) {
        auto boards = ReadBoards(_path, _brokenSaid);
        int rank = 0;
        for (const Run& r : boards[p_board])
            view.top.push_back({++rank, _player.name, r.score, r.date, true});
        if (!view.top.empty()) {
            view.ownRank = 1;
            view.ownBest = view.top.front().score;
        }
    }
    Answer([p_done, view] { p_done(view); });
}

// ---- the shared board on Redis ----------------------------------------------------------------

struct RedisGameServices::Connection {
    redisContext* context = nullptr;
    ~Connection() {
        if (context)
            redisFree(context);
    }
    // Expects no open context, because the pointer is overwritten; Authenticate checks that first.
    // On every failure the connection is closed again, so a non-null context means that the
    // password and the ping went through.
    bool Open(const Address& p_address) {
        // Two seconds, used both for connecting and, through redisSetTimeout, for each later
        // command, so a silent server cannot hold the worker for good.
        timeval timeout{2, 0};
        context = redisConnectWithTimeout(p_address.host.c_str(), p_address.port, timeout);
        // hiredis may return null or a context that carries an error. The second kind still has to
        // be freed, which Close does after the text is logged.
        if (!context || context->err) {
            Log::Message("Leaderboard: cannot reach redis://" + p_address.host + ":" +
                         std::to_string(p_address.port) +
                         (context ? std::string(" (") + context->errstr + ")" : std::string()));
            Close();
            return false;
        }
        redisSetTimeout(context, timeout);
        if (const char* password = std::getenv(PasswordVariable); password && *password) {
            Reply reply(*this, "AUTH %s", password);
            if (!reply.Ok()) {
                Log::Message("Leaderboard: the server refused the password");
                Close();
                return false;
            }
        }
        // A server that wants a password refuses PING when none was given, so a missing password
        // shows up here and not at the first report.
        Reply pong(*this, "PING");
        if (!pong.Ok()) {
            Close();
            return false;
        }
        return true;
    }
    // Resetting the pointer makes a second call harmless, as when a lost reply has already closed
    // the connection, and keeps the destructor from freeing twice. The null pointer is also how
    // jobs see that the connection is gone.
    void Close() {
        if (context)
            redisFree(context);
        context = nullptr;
    }

    // One command's reply, freed with it; every argument goes as its own protocol string.
    struct Reply {
        redisReply* reply = nullptr;
        // With no context the command is skipped and the reply stays null. After a connection is
        // lost, the remaining commands of a job therefore fail at once, and the next Authenticate
        // opens a new one.
        template <class... A> Reply(Connection& p_connection, const char* p_format, A... p_args) {
            if (p_connection.context)
                reply = static_cast<redisReply*>(
                    redisCommand(p_connection.context, p_format, p_args...));
            if (!reply)
                p_connection.Close(); // the connection is gone
        }
        ~Reply() {
            if (reply)
                freeReplyObject(reply);
        }
        Reply(const Reply&) = delete;
        Reply& operator=(const Reply&) = delete;
        bool Ok() const { return reply && reply->type != REDIS_REPLY_ERROR; }
        bool Is(int p_type) const { return reply && reply->type == p_type; }
    };
};

std::optional<RedisGameServices::Address> RedisGameServices::Parse(const std::string& p_url) {
    const std::string scheme = "redis://";
    if (p_url.rfind(scheme, 0) != 0)
        return std::nullopt;
    std::string rest = p_url.substr(scheme.size());
    Address address;
    if (auto slash = rest.find('/'); slash != std::string::npos) {
        address.key = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
        if (address.key.empty())
            return std::nullopt;
    }
    // The last colon separates the port, so a host may itself contain colons.
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    address.host = rest.substr(0, colon);
    const std::string port = rest.substr(colon + 1);
    int value = 0;
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The number must use up the whole text, so "6379x" is refused, as are an empty port, 0 and
    // 65536.
    if (error != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
        return std::nullopt;
    address.port = value;
    return address;
}

// The worker starts inside the constructor and uses the queue, its lock and the connection at
// once. It must stay the last member declared, so that the others are built before it.
RedisGameServices::RedisGameServices(Address p_address, PlayerIdentity p_player)
    : _address(std::move(p_address)), _player(std::move(p_player)),
      _connection(std::make_unique<Connection>()), _worker([this] { Work(); }) {}

// Waiting jobs are dropped and their callbacks never run. A job already running is finished first,
// because join waits for it; that is why jobs may capture this.
RedisGameServices::~RedisGameServices() {
    {
        std::lock_guard lock(_jobsLock);
        _stopping = true;
        _jobs.clear();
    }
    _jobsReady.notify_all();
    _worker.join();
}

void RedisGameServices::Run(std::function<void(Connection&)> p_job) {
    {
        std::lock_guard lock(_jobsLock);
        _jobs.push_back(std::move(p_job));
    }
    _jobsReady.notify_one();
}

void RedisGameServices::Work() {
    for (;;) {
        std::function<void(Connection&)> job;
        {
            std::unique_lock lock(_jobsLock);
            // The condition is tested under the lock, so a job queued before the wait began is not
            // missed and a spurious wake-up does nothing.
            _jobsReady.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping)
                return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // Runs without the lock, so the main thread can queue more work while the server is slow.
        // One thread taking jobs from the front keeps their order: a report queued right after
        // Authenticate already finds its connection.
        job(*_connection);
    }
}

// A key given in the address overrides every board name, so all boards then share one sorted set.
std::string RedisGameServices::Key(const std::string& p_board) const {
    return _address.key.empty() ? p_board : _address.key;
}

void RedisGameServices::Authenticate(std::function<void(bool)> p_done) {
    Run([this, p_done](Connection& c) {
        // An open connection is reused, so signing in again sends nothing.
        const bool ok = c.context || c.Open(_address);
        _signedIn = ok;
        Answer([p_done, ok] { p_done(ok); });
    });
}

void RedisGameServices::ReportScore(std::int64_t p_score, const std::string& p_board,
                                    std::function<void(bool)> p_done, const std::string& p_replay) {
    const std::string key = Key(p_board);
    // Everything the job needs is copied, since the caller's strings may be gone when the worker
    // gets to it.
    Run([this, p_done, key, p_score, p_replay](Connection& c) {
        bool ok = false;
        if (c.context && !key.empty()) {
            const std::string score = std::to_string(p_score);
            // GT lets a score only rise, and CH makes the reply count raised entries as well as
            // new ones. With a best of 500, reporting 600 returns 1 and reporting 400 returns 0;
            // both are integers, so both count as success.
            Connection::Reply added(c, "ZADD %s GT CH %s %s", key.c_str(), score.c_str(),
                                    _player.id.c_str());
            ok = added.Is(REDIS_REPLY_INTEGER);
            if (ok) {
                const std::string names = key + ":names";
                // The name is written with every accepted report, so a changed name reaches the
                // board even without a new best. Its outcome does not affect the answer.
                Connection::Reply name(c, "HSET %s %s %s", names.c_str(), _player.id.c_str(),
                                       _player.name.c_str());
                // Only a new or raised entry stores its replay, which keeps the replay matched to
                // the score on the board.
                if (added.reply->integer > 0 && !p_replay.empty()) {
                    const std::string replays = key + ":replays";
                    // %b takes a pointer and a length, so the replay may contain zero bytes.
                    Connection::Reply kept(c, "HSET %s %s %b", replays.c_str(), _player.id.c_str(),
                                           p_replay.data(), p_replay.size());
                }
            }
        }
        Answer([p_done, ok] { p_done(ok); });
    });
}

void RedisGameServices::LoadBoard(const std::string& p_board,
                                  std::function<void(LeaderboardView)> p_done) {
    const std::string key = Key(p_board);
    Run([this, p_done, key](Connection& c) {
        LeaderboardView view;
        if (!c.context || key.empty()) {
            view.error = "not signed in";
            Answer([p_done, view] { p_done(view); });
            return;
        }
        std::vector<std::string> ids;
        {
            Connection::Reply top(c, "ZREVRANGE %s 0 9 WITHSCORES", key.c_str());
            if (top.Is(REDIS_REPLY_ARRAY)) {
                view.ok = true;
                // The reply is a flat list of identifier and score in turn: elements 0 and 1 are
                // rank 1, elements 2 and 3 rank 2, up to ten pairs. A board that does not exist
                // yet gives an empty list, which is still ok.
                for (size_t i = 0; i + 1 < top.reply->elements; i += 2) {
                    LeaderboardEntry entry;
                    entry.rank = static_cast<int>(i / 2) + 1;
                    const std::string id(top.reply->element[i]->str, top.reply->element[i]->len);
                    // Redis keeps sorted set scores as doubles and sends them as text, which may
                    // be in exponent form, so they are read as a double first.
                    entry.score = static_cast<std::int64_t>(
                        std::strtod(top.reply->element[i + 1]->str, nullptr));
                    entry.self = id == _player.id;
                    // The first eight characters of the identifier serve as the name unless the
                    // lookup below finds a real one.
                    entry.name = id.substr(0, 8);
                    ids.push_back(id);
                    view.top.push_back(entry);
                }
            }
        }
        const std::string names = key + ":names";
        // ids runs parallel to view.top, so index i means the same player in both.
        for (size_t i = 0; i < ids.size() && view.ok; ++i) {
            Connection::Reply name(c, "HGET %s %s", names.c_str(), ids[i].c_str());
            if (name.Is(REDIS_REPLY_STRING))
                view.top[i].name.assign(name.reply->str, name.reply->len);
        }
        if (view.ok) {
            // ZREVRANK counts from 0, hence the added 1. For a player without an entry the reply
            // is nil, and rank and best keep their 0.
            Connection::Reply rank(c, "ZREVRANK %s %s", key.c_str(), _player.id.c_str());
            if (rank.Is(REDIS_REPLY_INTEGER))
                view.ownRank = static_cast<int>(rank.reply->integer) + 1;
            Connection::Reply best(c, "ZSCORE %s %s", key.c_str(), _player.id.c_str());
            if (best.Is(REDIS_REPLY_STRING))
                view.ownBest = static_cast<std::int64_t>(std::strtod(best.reply->str, nullptr));
        } else {
            view.error = "the board cannot be read";
        }
        Answer([p_done, view] { p_done(view); });
    });
}

} // namespace Engine
