#pragma once
// The desktop's device services for one run of the program: analytics lines, the notification
// schedule, and the leaderboard (the local file or a shared Redis board), installed before the
// first scene and taken down after the last frame.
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

private:
    std::unique_ptr<Poller> _poller;
};

} // namespace Tavvik
