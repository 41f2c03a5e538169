/*
 * Keeps reminders in a JSON file and shows them when they fall due, on the desktop or in the log.
 * The file is the only copy of the schedule: each operation reads it whole and writes it back if
 * something changed. Poll takes due entries off through TakeMissed and shows them, so at startup
 * TakeMissed must be called before Poll if the caller wants to present the missed ones itself.
 */
#include "platform/services/Notifications.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <libnotify/notify.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"

namespace Engine {

namespace {

// Accepts calls and drops them, so callers of Get need no null check before a real service is
// installed.
class NoNotifications final : public NotificationService {
public:
    void Schedule(int, int, const std::string&, const std::string&) override {}
    void Cancel(int) override {}
};

std::unique_ptr<NotificationService>& Installed() {
    static std::unique_ptr<NotificationService> service = std::make_unique<NoNotifications>();
    return service;
}

// A notification server on the session bus, asked once: without a bus there is nobody to ask.
bool DesktopServerAnswers() {
    // The result holds for the whole run: a server that starts later is not noticed until the next
    // one.
    static const bool answers = [] {
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            return false;
        if (!notify_is_initted() && !notify_init("Tavvik"))
            return false;
        char *name = nullptr, *vendor = nullptr, *version = nullptr, *spec = nullptr;
        // The four strings are allocated by libnotify and belong to the caller. They start as
        // null, which g_free accepts, so a failed call needs no separate path.
        const bool ok = notify_get_server_info(&name, &vendor, &version, &spec);
        g_free(name);
        g_free(vendor);
        g_free(version);
        g_free(spec);
        return ok;
    }();
    return answers;
}

} // namespace

NotificationService& NotificationService::Get() {
    return *Installed();
}

// The previous service is destroyed here, so a reference from Get must not be kept across this
// call.
void NotificationService::Install(std::unique_ptr<NotificationService> p_service) {
    Installed() = p_service ? std::move(p_service) : std::make_unique<NoNotifications>();
}

DesktopNotifications::DesktopNotifications(std::string p_path, std::function<std::int64_t()> p_now,
                                           bool p_desktop)
    : _path(std::move(p_path)), _now(std::move(p_now)), _desktop(p_desktop) {}

// A missing file is simply an empty schedule, without a warning.
std::vector<ScheduledNotification> DesktopNotifications::Read() const {
    std::vector<ScheduledNotification> list;
    std::ifstream in(_path);
    if (!in)
        return list;
    try {
        const auto json = nlohmann::json::parse(in);
        for (const auto& e : json.at("notifications"))
            list.push_back({e.at("id").get<int>(), e.at("due").get<std::int64_t>(),
                            e.value("title", std::string()), e.value("text", std::string())});
    } catch (const std::exception& e) {
        Log::Warning("Notifications: " + _path + " cannot be read (" + e.what() +
                     "); the schedule starts empty");
        // Entries read before the exception are dropped too, so a broken file never yields half a
        // schedule.
        list.clear();
    }
    return list;
}

void DesktopNotifications::Write(const std::vector<ScheduledNotification>& p_list) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& n : p_list)
        list.push_back({{"id", n.id}, {"due", n.due}, {"title", n.title}, {"text", n.text}});
    std::string reason;
    if (!AtomicFile::Write(_path, nlohmann::json{{"notifications", list}}.dump(1) + "\n", &reason))
        Log::Warning("Notifications: cannot write " + _path + " (" + reason +
                     "); the previous schedule is kept");
}

// Older entries with the identifier are removed first, so scheduling again moves a reminder
// instead of doubling it. A negative delay counts as 0 and makes it due at once.
void DesktopNotifications::Schedule(int p_id, int p_delaySeconds, const std::string& p_title,
                                    const std::string& p_text) {
    auto list = Read();
    std::erase_if(list, [p_id](const ScheduledNotification& n) { return n.id == p_id; });
    list.push_back({p_id, _now() + std::max(0, p_delaySeconds), p_title, p_text});
    Write(list);
}

void DesktopNotifications::Cancel(int p_id) {
    auto list = Read();
    const auto before = list.size();
    std::erase_if(list, [p_id](const ScheduledNotification& n) { return n.id == p_id; });
    // The file is left alone when nothing had this identifier.
    if (list.size() != before)
        Write(list);
}

std::vector<ScheduledNotification> DesktopNotifications::Scheduled() const {
    auto list = Read();
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.due < b.due; });
    return list;
}

// At time 120, entries due at 100 and 120 are returned and one due at 160 stays. The shortened
// schedule is written before returning, so the same entry is not handed out again; if that write
// fails, the old file keeps it.
std::vector<ScheduledNotification> DesktopNotifications::TakeMissed() {
    auto list = Read();
    const std::int64_t now = _now();
    std::vector<ScheduledNotification> due, later;
    for (auto& n : list)
        (n.due <= now ? due : later).push_back(std::move(n));
    if (!due.empty())
        Write(later);
    return due;
}

void DesktopNotifications::Poll() {
    // Headless, nothing is taken off the schedule here.
    if (!_desktop)
        return;
    const std::int64_t now = _now();
    // Frames within the same second skip reading the file. Testing for a different second, not a
    // later one, keeps this working after the clock is set back.
    if (now == _lastPoll)
        return;
    _lastPoll = now;
    for (const auto& n : TakeMissed())
        Show(n);
}

void DesktopNotifications::Show(const ScheduledNotification& p_notification) {
    const std::string title = p_notification.title.empty() ? "Tavvik" : p_notification.title;
    if (DesktopServerAnswers()) {
        NotifyNotification* shown =
            notify_notification_new(title.c_str(), p_notification.text.c_str(), nullptr);
        // A failed show may also set an error, which has to be freed. The reference is released
        // either way, and failure falls through to the log line so the reminder is not lost.
        GError* error = nullptr;
        const bool ok = notify_notification_show(shown, &error);
        if (error)
            g_error_free(error);
        g_object_unref(G_OBJECT(shown));
        if (ok)
            return;
    }
    Log::Message("Notification: " + title + ": " + p_notification.text);
}

} // namespace Engine
