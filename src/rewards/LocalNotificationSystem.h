#pragma once
// The gift reminder: when the game goes to the background with a gift still to come, one local
// notification is scheduled for the moment the gift is ready; coming back cancels it. After more
// than ten minutes away the game scene starts again. Escape (the back button) quits on the desktop
// once released, unless that press closed a screen.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class LocalNotificationSystem : public Engine::Component {
public:
    // Seconds in the background after which the game scene is reloaded on return.
    static inline int m_thresholdBackgroundReboot = 600;
    static constexpr int GiftNotification = 1;

    static LocalNotificationSystem* Instance() { return _instance.Get(); }
    // The player accepted the gift reminder; nothing more is needed on the desktop.
    static void RegisterPush() {}
    static void AddLocalNotification();
    static void ClearLocalNotification();

    // A reminder that fell due while the game was closed: shown once, as a banner over the title.
    static void AddMissed(const std::string& p_text);
    static const std::vector<std::string>& Missed() { return _missed; }
    // The banner's template.
    Engine::TemplateRef m_banner{"NotificationBanner"};

    std::int64_t timeStamp() const { return _timeStamp; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void OnApplicationPause(bool p_paused) override;

    // Back to what a fresh process starts with (a new session of the program).
    static void ResetSession();
    static void Reflect(Engine::TypeBuilder<LocalNotificationSystem>& p_type);

private:
    static inline Engine::Ref<LocalNotificationSystem> _instance;
    static inline std::vector<std::string> _missed;
    std::int64_t _timeStamp = 0;
    bool _escapeUsed = false; // the Escape held down closed a screen: its release quits nothing
};

} // namespace Tavvik
