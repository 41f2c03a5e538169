/*
 * Builds the analytics, notification and leaderboard services and hands each to its global holder.
 * The constructor checks the command-line board, installs the notifications and lets Apply install
 * the other two from the current settings. A SettingsChangedEvent reaches the Watcher, which calls
 * Apply again; Apply compares the settings with what it last installed and replaces only what
 * differs. The Poller runs at the end of each frame until the destructor takes it off the runtime.
 */
#include "app/DeviceServices.h"

#include <filesystem>

#include "core/CryptoSystem.h"
#include "core/NotificationSystem.h"
#include "core/Settings.h"
#include "core/UserData.h"
#include "core/Utils.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Analytics.h"
#include "platform/services/GameServices.h"
#include "platform/services/Notifications.h"
#include "presentation/SocialGameSystem.h"
#include "rewards/LocalNotificationSystem.h"

namespace Tavvik {

// Shows the notifications that fall due while the game runs, once a frame.
struct DeviceServices::Poller final : Engine::RuntimeSystem {
    Poller() : RuntimeSystem(Engine::SystemOrder::Services) {}
    Engine::DesktopNotifications* notifications = nullptr;
    void EndFrame() override {
        if (notifications)
            notifications->Poll();
    }
};

// Hears the settings screen's changes.
struct DeviceServices::Watcher final : Engine::Object {
    DeviceServices* services = nullptr;
    void HandleEvent(const SettingsChangedEvent&) { services->Apply(); }
};

namespace {

std::string InDataFolder(const char* p_name) {
    return (std::filesystem::path(Engine::Application::persistentDataPath()) / p_name).string();
}

std::int64_t Now() {
    return Utils::Timestamp();
}

} // namespace

bool DeviceServices::ValidLeaderboard(const std::string& p_value) {
    return p_value == "local" || Engine::RedisGameServices::Parse(p_value).has_value();
}

DeviceServices::DeviceServices(const AppConfig& p_config)
    : _poller(std::make_unique<Poller>()), _watcher(std::make_unique<Watcher>()) {
    // The value is only checked here; Apply takes the board itself from Settings::Current().
    if (p_config.leaderboard && !ValidLeaderboard(*p_config.leaderboard))
        throw ConfigurationError(
            "--leaderboard: expected local or redis://HOST:PORT[/KEY], got \"" +
            *p_config.leaderboard + "\"");
    std::error_code ignored;
    std::filesystem::create_directories(Engine::Application::persistentDataPath(), ignored);

    auto notifications = std::make_unique<Engine::DesktopNotifications>(
        InDataFolder(Engine::DesktopNotifications::FileName), Now, !p_config.headless);
    // What fell due while the game was closed shows once, in the title screen.
    for (const auto& missed : notifications->TakeMissed())
        LocalNotificationSystem::AddMissed(missed.text);
    // The plain pointer is taken before the move hands the object to NotificationService, and it
    // is good only while that service stays installed.
    _poller->notifications = notifications.get();
    Engine::NotificationService::Install(std::move(notifications));

    // Analytics and the board as the settings say; before the first scene signs the player in.
    _analytics = !Settings::Current().analytics;
    // _analytics was just set to the opposite of the setting, so Apply sees a difference on this
    // first call and installs the analytics, or null when they are off.
    Apply();
    _watcher->services = this;
    NotificationSystem::Subscribe(_watcher.get());

    if (Engine::Runtime::Exists())
        Engine::Runtime::Get().AddSystem(_poller.get());
}

void DeviceServices::Apply() {
    const Settings& settings = Settings::Current();
    if (settings.analytics != _analytics) {
        _analytics = settings.analytics;
        Engine::AnalyticsService::Install(
            _analytics ? std::make_unique<Engine::JsonLinesAnalytics>(
                             InDataFolder(Engine::JsonLinesAnalytics::FileName), Now)
                       : nullptr);
    }
    // A board in the settings that is not valid falls back to the local one instead of throwing,
    // as the command-line value does.
    const std::string board =
        ValidLeaderboard(settings.leaderboard) ? settings.leaderboard : std::string("local");
    // _installed keeps the first call from returning here. Analytics were handled above, so a
    // change to them alone neither remakes the board nor signs in again.
    if (_installed && board == _board && settings.displayName == _name)
        return;
    // Read before the flag is set: the constructor's call must not sign in, since the first scene
    // does that.
    const bool again = _installed;
    _installed = true;
    _board = board;
    _name = settings.displayName;
    Engine::PlayerIdentity player =
        Engine::PlayerIdentity::LoadOrCreate(Engine::Application::persistentDataPath());
    // The name the player chose stands on the board over the one made from the system's user.
    if (!_name.empty())
        player.name = _name;
    if (auto address = Engine::RedisGameServices::Parse(board))
        Engine::GameServices::Install(
            std::make_unique<Engine::RedisGameServices>(*address, player));
    else
        Engine::GameServices::Install(std::make_unique<Engine::LocalGameServices>(
            InDataFolder(Engine::LocalGameServices::FileName), player, Now));
    if (again)
        SocialGameSystem::SignIn();
}

DeviceServices::~DeviceServices() {
    // The poller goes first, because it points at the notifications object that is let go below.
    if (Engine::Runtime::Exists())
        Engine::Runtime::Get().RemoveSystem(_poller.get());
    Engine::GameServices::Install(nullptr);
    Engine::NotificationService::Install(nullptr);
    Engine::AnalyticsService::Install(nullptr);
}

} // namespace Tavvik
