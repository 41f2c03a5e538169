#include "app/DeviceServices.h"

#include <filesystem>

#include "core/CryptoSystem.h"
#include "core/UserData.h"
#include "core/Utils.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Analytics.h"
#include "platform/services/GameServices.h"
#include "platform/services/Notifications.h"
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

DeviceServices::DeviceServices(const AppConfig& p_config) : _poller(std::make_unique<Poller>()) {
    if (!ValidLeaderboard(p_config.leaderboard))
        throw ConfigurationError(
            "--leaderboard: expected local or redis://HOST:PORT[/KEY], got \"" +
            p_config.leaderboard + "\"");
    std::error_code ignored;
    std::filesystem::create_directories(Engine::Application::persistentDataPath(), ignored);

    if (p_config.analytics)
        Engine::AnalyticsService::Install(std::make_unique<Engine::JsonLinesAnalytics>(
            InDataFolder(Engine::JsonLinesAnalytics::FileName), Now));

    auto notifications = std::make_unique<Engine::DesktopNotifications>(
        InDataFolder(Engine::DesktopNotifications::FileName), Now, !p_config.headless);
    // What fell due while the game was closed shows once, in the title screen.
    for (const auto& missed : notifications->TakeMissed())
        LocalNotificationSystem::AddMissed(missed.text);
    _poller->notifications = notifications.get();
    Engine::NotificationService::Install(std::move(notifications));

    Engine::PlayerIdentity player =
        Engine::PlayerIdentity::LoadOrCreate(Engine::Application::persistentDataPath());
    if (auto address = Engine::RedisGameServices::Parse(p_config.leaderboard))
        Engine::GameServices::Install(
            std::make_unique<Engine::RedisGameServices>(*address, player));
    else
        Engine::GameServices::Install(std::make_unique<Engine::LocalGameServices>(
            InDataFolder(Engine::LocalGameServices::FileName), player, Now));

    if (Engine::Runtime::Exists())
        Engine::Runtime::Get().AddSystem(_poller.get());
}

DeviceServices::~DeviceServices() {
    if (Engine::Runtime::Exists())
        Engine::Runtime::Get().RemoveSystem(_poller.get());
    Engine::GameServices::Install(nullptr);
    Engine::NotificationService::Install(nullptr);
    Engine::AnalyticsService::Install(nullptr);
}

} // namespace Tavvik
