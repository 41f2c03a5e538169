#pragma once
// Every event of the game's bus. Each one is a small plain record made by its publisher, handed to
// NotificationSystem::Publish and kept by nobody afterwards. No event derives from another:
// handlers are picked by the exact type. Pointers in events are valid during the delivery only.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {
class Object;
}

namespace Tavvik {

class Bird;
class SkinSetting;
class Mission;
class AbsMinigameSkin;

enum class PauseState : std::int32_t { Game = 0, Pause = 1, Resuming = 2 };
enum class AdType : std::int32_t {
    Currency = 0,
    HookRetry = 1,
    ReplaceMission = 2,
    DoubleRewardMission = 3,
    DoubleRewardGift = 4
};
enum class SkinUnlockType : std::int32_t { Minigame = 0, Promotion = 1, Special = 2 };

// Value names as analytics sends them.
constexpr std::string_view ToString(AdType p_type) {
    switch (p_type) {
    case AdType::Currency:
        return "Currency";
    case AdType::HookRetry:
        return "HookRetry";
    case AdType::ReplaceMission:
        return "ReplaceMission";
    case AdType::DoubleRewardMission:
        return "DoubleRewardMission";
    case AdType::DoubleRewardGift:
        return "DoubleRewardGift";
    }
    return "";
}
constexpr std::string_view ToString(SkinUnlockType p_type) {
    switch (p_type) {
    case SkinUnlockType::Minigame:
        return "Minigame";
    case SkinUnlockType::Promotion:
        return "Promotion";
    case SkinUnlockType::Special:
        return "Special";
    }
    return "";
}
constexpr std::string_view ToString(PauseState p_state) {
    switch (p_state) {
    case PauseState::Game:
        return "Game";
    case PauseState::Pause:
        return "Pause";
    case PauseState::Resuming:
        return "Resuming";
    }
    return "";
}

// ---- the run ------------------------------------------------------------------------------------

struct StartGameEvent final {
    explicit StartGameEvent(bool p_delay) : m_delay(p_delay) {}
    bool m_delay;
};

struct FlapEvent final {};

struct JoinEvent final {
    JoinEvent(Bird* p_bird, SkinSetting* p_skin) : m_bird(p_bird), m_skin(p_skin) {}
    Bird* m_bird;
    SkinSetting* m_skin;
};

struct KillEvent final {
    explicit KillEvent(Bird* p_bird) : m_bird(p_bird) {}
    Bird* m_bird;
};

struct CollectEvent final {};
struct CloudThunderEvent final {};

struct GameOverEvent final {
    // The run's time arrives in seconds and is kept as whole seconds, cut toward zero.
    GameOverEvent(int p_score, bool p_newBestScore, int p_currencyCount, float p_timer)
        : m_score(p_score), m_newBestScore(p_newBestScore), m_currencyCount(p_currencyCount),
          m_timer(WholeSeconds(p_timer)) {}
    int m_score;
    bool m_newBestScore;
    int m_currencyCount;
    int m_timer;

private:
    // A float outside the int range would be undefined to convert; saturate instead.
    static int WholeSeconds(float p_seconds) {
        if (std::isnan(p_seconds))
            return 0;
        if (p_seconds >= 2147483648.f)
            return std::numeric_limits<int>::max();
        if (p_seconds <= -2147483648.f)
            return std::numeric_limits<int>::min();
        return static_cast<int>(p_seconds);
    }
};

struct PauseEvent final {
    explicit PauseEvent(PauseState p_state) : m_state(p_state) {}
    PauseState m_state;
};

// ---- currency, skins and sharing ----------------------------------------------------------------

struct CurrencyUpdateEvent final {};
struct PurchaseCurrencyEvent final {};

struct NewSkinEvent final {
    NewSkinEvent(SkinUnlockType p_type, int p_id) : m_id(p_id), m_type(p_type) {}
    int m_id;
    SkinUnlockType m_type;
};

struct SkinSelectionEvent final {};
struct DisplayCollectionEvent final {};
struct ShareScoreEvent final {};
struct ShareSkinEvent final {};
struct AudioMuteEvent final {};

// ---- missions -----------------------------------------------------------------------------------

struct MissionProgressionEvent final {
    explicit MissionProgressionEvent(Mission* p_mission) : m_mission(p_mission) {}
    Mission* m_mission;
};

struct MissionSuccessEvent final {
    explicit MissionSuccessEvent(Mission* p_mission) : m_mission(p_mission) {}
    Mission* m_mission;
};

struct MissionUpdateEvent final {};
struct MissionResetEvent final {};
struct MissionAnimationEndEvent final {};

// ---- the minigame -------------------------------------------------------------------------------

struct MinigameStartEvent final {
    explicit MinigameStartEvent(int p_difficulty) : m_difficulty(p_difficulty) {}
    int m_difficulty;
};

struct MinigameTriggerEvent final {};

struct MinigameCatchSkinEvent final {
    // Null when the hook caught the prize skin.
    explicit MinigameCatchSkinEvent(AbsMinigameSkin* p_skin) : m_skin(p_skin) {}
    AbsMinigameSkin* m_skin;
};

struct MinigameEndEvent final {};

struct MinigameRetryEvent final {
    // p_type is "RetryPay", "RetryAd" or "RetryFree".
    MinigameRetryEvent(std::string p_type, int p_difficulty)
        : m_type(std::move(p_type)), m_difficulty(p_difficulty) {}
    std::string m_type;
    int m_difficulty;
};

struct MinigameSuccessEvent final {
    explicit MinigameSuccessEvent(int p_difficulty) : m_difficulty(p_difficulty) {}
    int m_difficulty;
};

// ---- videos and popups --------------------------------------------------------------------------

struct DisplayAdEvent final {
    DisplayAdEvent(AdType p_type, int p_currency) : m_type(p_type), m_currency(p_currency) {}
    AdType m_type;
    int m_currency;
};

struct VideoAdDisplayEvent final {};

struct VideoAdCompleteEvent final {
    // Handlers act only when m_sender is themselves.
    VideoAdCompleteEvent(bool p_complete, const Engine::Object* p_sender)
        : m_complete(p_complete), m_sender(p_sender) {}
    bool m_complete;
    const Engine::Object* m_sender;
};

struct WatchAdEvent final {
    WatchAdEvent(AdType p_type, int p_currency) : m_type(p_type), m_currency(p_currency) {}
    AdType m_type;
    int m_currency;
};

struct PopupDisplayEvent final {};
struct PopupHideEvent final {};

// The player changed a setting (Settings::Current() holds the new values).
struct SettingsChangedEvent final {};

// The catalogue, for the bus: a subscriber is registered for each of these it has a handler for.
template <class... E> struct EventList {};

using AllEvents =
    EventList<StartGameEvent, FlapEvent, JoinEvent, KillEvent, CollectEvent, CloudThunderEvent,
              GameOverEvent, PauseEvent, CurrencyUpdateEvent, PurchaseCurrencyEvent, NewSkinEvent,
              SkinSelectionEvent, DisplayCollectionEvent, ShareScoreEvent, ShareSkinEvent,
              AudioMuteEvent, MissionProgressionEvent, MissionSuccessEvent, MissionUpdateEvent,
              MissionResetEvent, MissionAnimationEndEvent, MinigameStartEvent, MinigameTriggerEvent,
              MinigameCatchSkinEvent, MinigameEndEvent, MinigameRetryEvent, MinigameSuccessEvent,
              DisplayAdEvent, VideoAdDisplayEvent, VideoAdCompleteEvent, WatchAdEvent,
              PopupDisplayEvent, PopupHideEvent, SettingsChangedEvent>;

} // namespace Tavvik
