#pragma once
// The desktop's device services for one run of the program: analytics lines, the notification
// schedule, and the leaderboard (the local file or a shared Redis board), installed before the
// first scene and taken down after the last frame. Analytics and the board follow the settings
// (Settings::Current()), also when the player changes them.
#include <memory>
#include <string>

#include "app/AppHooks.h"

namespace Tavvik {

class DeviceServices {
public:
    // Installs the services for the data folder in use. Throws ConfigurationError for a
    // --leaderboard that is neither "local" nor a redis:// address.
    explicit DeviceServices(const AppConfig& p_config);
    ~DeviceServices();
    DeviceServices(const DeviceServices&) = delete;
    DeviceServices& operator=(const DeviceServices&) = delete;

    // Whether --leaderboard names a board this program can use.
    static bool ValidLeaderboard(const std::string& p_value);

    struct Poller;
    struct Watcher;

    // Puts the analytics and the leaderboard of Settings::Current() in place where they differ
    // from what runs (a change on the settings screen); a new board signs the player in again.
    void Apply();

private:
    std::unique_ptr<Poller> _poller;
    std::unique_ptr<Watcher> _watcher;
    bool _analytics = false;
    bool _installed = false;
    std::string _board, _name; // what the installed leaderboard service was made with
};

} // namespace Tavvik
