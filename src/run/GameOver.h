#pragma once
// The game-over screen, made by the run controller when the run has ended. It blurs the run behind
// it and shows its menu, or first a best-score popup over a dimmed layer when the run beat a real
// record (a previous best above 0, a score above 100). Closing the popup, or sharing the score,
// brings the menu and the bottom bar.
#include "core/Events.h"
#include "platform/runtime/Component.h"
#include "platform/data/Data.h"

namespace Engine {
class Animation;
}

namespace Tavvik {

class GameOver : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_menu;
    Engine::Ref<Engine::GameObject> m_bottom;    // optional
    Engine::Ref<Engine::Animation> m_animation;  // optional; plays as the bottom bar comes
    Engine::Ref<Engine::GameObject> m_bestScore; // the best-score popup
    Engine::Ref<Engine::GameObject> m_backgroundLayer;

    static constexpr int BestScorePopupMinScore = 100;

    // Whether a run's result earns the best-score popup: a new best over a real previous best,
    // and more than 100 points.
    static bool ShowsBestScorePopup(bool p_isBestScore, int p_previousBest, int p_score);

    // Closes the best-score popup and shows the menu (bound to the popup's close control).
    void ClosePopups();
    void RefreshBottom();
    bool popupShown() const;

    void HandleEvent(const CurrencyUpdateEvent& p_event);
    void HandleEvent(const ShareScoreEvent& p_event);

    void Start() override;

    static void Reflect(Engine::TypeBuilder<GameOver>& p_type);

private:
    void OpenBestScorePopup();
};

} // namespace Tavvik
