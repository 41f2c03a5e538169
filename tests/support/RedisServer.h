/*
 * Starts a child redis-server for a test and ties its life to the object. The constructor picks a
 * port, forks, then polls with Accepts until a connection succeeds or about five seconds have
 * gone. The destructor ends the child before deleting the folder it worked in. A failed start
 * throws nothing, so a test should check running() before it uses url().
 */
#pragma once
// A real redis-server of the test's own: a free loopback port, a temporary folder, no saving to
// disk; stopped when the object goes.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

class RedisServer {
public:
    RedisServer() {
        // Chosen first, because the folder name and the server's arguments both use it.
        port = FreePort();
        folder = std::filesystem::temp_directory_path() /
                 ("tavvik-redis-" + std::to_string(::getpid()) + "-" + std::to_string(port));
        std::filesystem::create_directories(folder);
        _pid = ::fork();
        // In the child, exec replaces the process; _exit(127) is reached just when exec fails, and
        // skips the exit handlers copied from the parent.
        if (_pid == 0) {
            const std::string p = std::to_string(port);
            ::execlp("redis-server", "redis-server", "--port", p.c_str(), "--bind", "127.0.0.1",
                     "--save", "", "--appendonly", "no", "--dir", folder.c_str(), "--daemonize",
                     "no", "--loglevel", "warning", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Ready once it takes a connection.
        for (int i = 0; i < 200 && !Accepts(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ~RedisServer() {
        // A pid of -1 means fork failed, and kill(-1) would signal all the processes this user may
        // signal.
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    bool running() const { return _pid > 0 && Accepts(); }
    std::string url(const std::string& p_key) const {
        return "redis://127.0.0.1:" + std::to_string(port) + "/" + p_key;
    }

    // A loopback port that nothing listens on right now.
    static int FreePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port makes bind pick a free one, which getsockname then reports.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(s);
        return ntohs(a.sin_port);
    }

    int port = 0;
    std::filesystem::path folder;

private:
    bool Accepts() const {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
    pid_t _pid = -1;
};

} // namespace TestSupport
