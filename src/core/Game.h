#pragma once
// The app root: the one object that lives for the whole process. It owns the player's record,
// loads it at start-up and writes it back, encrypted, whenever an event says something worth
// keeping changed, and when the app goes to the background. A copy is placed in the scenes; the
// first one becomes the app root and later copies remove themselves.
#include "core/Events.h"
#include "core/UserData.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class GameData;

class Game : public Engine::Component {
public:
    // The analytics object, created once at start-up; may be empty.
    Engine::TemplateRef m_layoutAnalytics;

    static Game* Instance() { return _instance.Get(); }
    // The live record; every part reads and changes it in place and announces changes with events.
    static UserData& User() { return _user; }
    // The configuration asset: the app root's, else "GameData" loaded on first use. With no such
    // asset it is an empty one (no skins, no missions).
    static GameData& Data();

    static void LoadUser();
    static void SaveUser();
    static void ResetUser();

    // Whether the run is over (or there is no run): set by the run controller while its scene is
    // loaded. Without one, the game is over, and coins paid or earned are written at once.
    static inline bool (*isGameOver)() = nullptr;
    static bool IsGameOver() { return !isGameOver || isGameOver(); }
    // Brings the current mission up to date with a record that is fresh (start-up, a reset): the
    // mission rules install it when the program starts. Without them there is nothing to refresh.
    static inline void (*refreshMission)() = nullptr;

    void Awake() override;
    void OnApplicationPause(bool p_paused) override;

    void HandleEvent(const WatchAdEvent& p_event);
    void HandleEvent(const ShareScoreEvent& p_event);
    void HandleEvent(const ShareSkinEvent& p_event);
    void HandleEvent(const GameOverEvent& p_event);
    void HandleEvent(const PurchaseCurrencyEvent& p_event);
    void HandleEvent(const SkinSelectionEvent& p_event);
    void HandleEvent(const NewSkinEvent& p_event);
    void HandleEvent(const MissionUpdateEvent& p_event);
    void HandleEvent(const DisplayCollectionEvent& p_event);
    void HandleEvent(const AudioMuteEvent& p_event);
    void HandleEvent(const CurrencyUpdateEvent& p_event);

    static void Reflect(Engine::TypeBuilder<Game>& p_type);

private:
    GameData* _data = nullptr;

    static inline Engine::Ref<Game> _instance;
    static inline UserData _user;
};

} // namespace Tavvik
