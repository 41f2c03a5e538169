#pragma once
// The title menu of the game scene, the screen before every run and the one every unlock path
// comes back to. When it starts it counts the days played in a row, unlocks the special skins
// whose goals are reached, and presents one won skin in the unlock popup (granting it), or else
// the gift popup when the gift is ready. It shows and hides the menu's panels as a run starts
// and ends, and plays the music.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animator;
}

namespace Tavvik {

class MissionDataDisplay;

class MenuController : public Engine::Component {
public:
    Engine::TemplateRef m_popupGift; // carries a CurrencyDisplay
    Engine::Ref<Engine::GameObject> m_missionReminder;
    Engine::Ref<Engine::GameObject> m_bestScore;
    Engine::Ref<Engine::GameObject> m_currency;
    Engine::Ref<Engine::GameObject> m_score;
    Engine::Ref<Engine::GameObject> m_menu;
    Engine::Ref<Engine::GameObject> m_bottomBar;
    Engine::Ref<Engine::GameObject> m_hint;
    Engine::Ref<Engine::GameObject> m_mission; // shown instead of the title menu when Disabled
    Engine::TemplateRef
        m_layoutSkinSpecialUnlocked;          // carries a SkinSettingDisplay and a SkinSelection
    Engine::Ref<Engine::Animator> m_animator; // triggers "TitleHide" and "MissionHide"
    Engine::Ref<MissionDataDisplay> m_currentMission; // the title's line of the current mission

    // The menu gives way to the mission panel: set by LoadScene before a scene switch.
    static inline bool Disabled = false;

    // The menu of the loaded game scene, or nullptr.
    static MenuController* Instance() { return _instance.Get(); }

    // The unlock popup while it is open.
    Engine::GameObject* SkinUnlocked() const { return _skinUnlocked.Get(); }
    Engine::GameObject* PopupGift() const { return _popupGift.Get(); }

    // Counts today as a day of play: a day after the last one continues the series, a later
    // one starts it again. Saves when the day is new.
    static void CountPlayDays();
    // Queues every special skin whose goal is reached and that is neither owned nor queued.
    static void CheckSpecialSkins();
    // Shows the oldest won skin in the unlock popup, or the gift popup when there is none and
    // the gift is ready.
    void ShowPendingUnlock();
    void UpdateDisplay();

    void HandleEvent(const StartGameEvent& p_event);
    void HandleEvent(const MissionResetEvent& p_event);
    void HandleEvent(const GameOverEvent& p_event);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<MenuController>& p_type);

    // How long the mission bar shows after the mission is replaced.
    static constexpr float MissionBarSeconds = 4.f;

private:
    void PlayPanelAppear();

    static inline Engine::Ref<MenuController> _instance;
    Engine::Ref<Engine::GameObject> _skinUnlocked;
    Engine::Ref<Engine::GameObject> _popupGift;
};

} // namespace Tavvik
