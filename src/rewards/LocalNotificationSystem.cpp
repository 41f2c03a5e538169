/*
 * Ties the game's pauses to the gift reminder and handles a long absence, the missed-reminder
 * banner and the Escape key. Pausing stores the time and schedules the notification; resuming
 * measures the absence against that time, cancels the notification and may reload the game scene.
 * The first instance to wake registers itself, and Start, pause handling and LateUpdate do nothing
 * in other copies.
 */
#include "rewards/LocalNotificationSystem.h"

#include "core/LanguageManager.h"
#include "core/Utils.h"
#include "platform/data/Instantiate.h"
#include "platform/data/ObjectPool.h"
#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SessionReset.h"
#include "platform/services/Notifications.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/Text.h"
#include "presentation/ButtonKey.h"
#include "rewards/GiftSystem.h"

namespace Tavvik {

ENGINE_REGISTER(LocalNotificationSystem)

void LocalNotificationSystem::Reflect(Engine::TypeBuilder<LocalNotificationSystem>& p_type) {
    p_type.Field("m_banner", &LocalNotificationSystem::m_banner);
}

namespace {
// A minigame that has been paid for is never thrown away by the reload after a long absence.
constexpr const char* MinigameScene = "SceneMinigame";
} // namespace

void LocalNotificationSystem::Awake() {
    if (_instance)
        return;
    _instance.Reset(this);
    _timeStamp = Utils::Timestamp();
}

void LocalNotificationSystem::AddMissed(const std::string& p_text) {
    _missed.push_back(p_text);
}

void LocalNotificationSystem::Start() {
    // Without a banner template the missed texts stay in the list, so a later Start can still show
    // them.
    if (Instance() != this || _missed.empty() || !m_banner)
        return;
    std::string text = LanguageManager::GetStringForKey("notification.banner");
    std::string list;
    for (const std::string& missed : _missed)
        list += (list.empty() ? "" : " ") + missed;
    // Only the first [X] is filled. A translation without it is replaced by the bare list, so the
    // reminders still show.
    if (auto at = text.find("[X]"); at != std::string::npos)
        text.replace(at, 3, list);
    else
        text = list;
    // Emptied before the banner is made, so the next Start does not show the same texts again.
    _missed.clear();
    if (Engine::GameObject* banner = Engine::Instantiate(m_banner))
        if (Engine::Transform* label = banner->transform()->Find("Panel/Text"))
            if (auto* shown = label->gameObject()->GetComponent<Engine::Text>())
                shown->SetText(text);
}

void LocalNotificationSystem::OnDestroy() {
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

void LocalNotificationSystem::ClearLocalNotification() {
    Engine::NotificationService::Get().Cancel(GiftNotification);
}

void LocalNotificationSystem::AddLocalNotification() {
    // Cancelling first also covers the early return below: once the gift is ready, no older
    // reminder stays scheduled.
    ClearLocalNotification();
    const int remaining = GiftSystem::RemainingTime();
    if (remaining <= 0)
        return; // the gift is ready already
    Engine::NotificationService::Get().Schedule(
        GiftNotification, remaining, "", LanguageManager::GetStringForKey("notification.gift"));
}

void LocalNotificationSystem::OnApplicationPause(bool p_paused) {
    LocalNotificationSystem* self = Instance();
    if (self != this)
        return;
    const std::int64_t now = Utils::Timestamp();
    if (p_paused) {
        _timeStamp = now;
        AddLocalNotification();
        return;
    }
    // Worked out before _timeStamp is overwritten. The test is strict: with the default threshold,
    // 600 seconds away keeps the scene and 601 reloads it.
    const bool longAway = now - _timeStamp > m_thresholdBackgroundReboot;
    _timeStamp = now;
    ClearLocalNotification();
    if (longAway && Engine::Runtime::Get().sceneName() != MinigameScene) {
        // At once and without the fade: the player comes back to a fresh game scene.
        Engine::ObjectPool::Clear();
        Engine::Runtime::Get().LoadScene("SceneGame");
    }
}

void LocalNotificationSystem::LateUpdate() {
    if (Instance() != this)
        return;
    // After every Update: a screen's Escape shortcut has had its turn.
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape))
        _escapeUsed = ButtonKey::UsedThisFrame(Engine::KeyCode::Escape) ||
                      Engine::KeyboardFocus::TakesKey(Engine::KeyCode::Escape);
    // Tested apart from the press, not as an else, so a press and release within one frame still
    // works: the press decides _escapeUsed first, then the release reads it.
    if (Engine::Input::GetKeyUp(Engine::KeyCode::Escape)) {
        if (!_escapeUsed)
            Engine::Application::Quit();
        _escapeUsed = false;
    }
}

// The banners of a new session are those its start-up finds.
ENGINE_SESSION_RESET_OF(LocalNotificationSystem) {
    _missed.clear();
}

} // namespace Tavvik
