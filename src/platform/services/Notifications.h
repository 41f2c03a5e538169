#pragma once
// Local notifications: the game schedules a reminder by identifier with a delay, a title and a
// text, and cancels it by identifier. The platform shows it when it falls due, game running or not.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct ScheduledNotification {
    int id = 0;
    std::int64_t due = 0; // Unix seconds
    std::string title, text;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    // Replaces any notification with the same identifier.
    virtual void Schedule(int p_id, int p_delaySeconds, const std::string& p_title,
                          const std::string& p_text) = 0;
    virtual void Cancel(int p_id) = 0;

    static NotificationService& Get();
    // Replaces the service; nullptr puts back the one that schedules nothing.
    static void Install(std::unique_ptr<NotificationService> p_service);
};

// Notifications on the desktop. The schedule is a file of the data folder (notifications.json,
// written whole through a temporary file), so it outlives the game. While the game runs, Poll shows
// what fell due: as a desktop notification where a notification server answers on the session
// bus, otherwise as a log line. What fell due while the game was closed is handed out once by
// TakeMissed at the next start, for the title screen to show. Headless, the file is all there is.
class DesktopNotifications final : public NotificationService {
public:
    DesktopNotifications(std::string p_path, std::function<std::int64_t()> p_now, bool p_desktop);

    void Schedule(int p_id, int p_delaySeconds, const std::string& p_title,
                  const std::string& p_text) override;
    void Cancel(int p_id) override;

    // What is scheduled, soonest first.
    std::vector<ScheduledNotification> Scheduled() const;
    // Takes what is due by now off the schedule and returns it.
    std::vector<ScheduledNotification> TakeMissed();
    // Shows what fell due while the game runs (at most once a second of calendar time).
    void Poll();

    static constexpr const char* FileName = "notifications.json";

private:
    std::vector<ScheduledNotification> Read() const;
    void Write(const std::vector<ScheduledNotification>& p_list) const;
    void Show(const ScheduledNotification& p_notification);

    std::string _path;
    std::function<std::int64_t()> _now;
    bool _desktop;
    std::int64_t _lastPoll = 0;
};

} // namespace Engine
