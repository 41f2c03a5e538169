/*
 * Works out the panel's visibility afresh from the run state, at the start and on run events, so
 * no handler decides the result itself.
 */
#include "presentation/CurrencyPanel.h"

#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "core/UserData.h"
#include "platform/runtime/GameObject.h"
#include "run/GameController.h"

namespace Tavvik {

bool CurrencyPanel::ShouldShow() {
    // Tested first, so a finished run hides the panel even if it still counts as started.
    if (GameController::IsGameOver())
        return false;
    if (GameController::IsStarted())
        return true;
    return Game::User().m_gameCounter > 0;
}

void CurrencyPanel::UpdateDisplay() {
    if (Engine::GameObject* panel = m_panel.Get())
        panel->SetActive(ShouldShow());
}

void CurrencyPanel::HandleEvent(const StartGameEvent& p_event) {
    // A start event without m_delay leaves the panel as it was.
    if (p_event.m_delay)
        UpdateDisplay();
}

void CurrencyPanel::HandleEvent(const GameOverEvent&) {
    UpdateDisplay();
}

void CurrencyPanel::Awake() {
    NotificationSystem::Subscribe(this);
}

void CurrencyPanel::Start() {
    UpdateDisplay();
}

void CurrencyPanel::Reflect(Engine::TypeBuilder<CurrencyPanel>& t) {
    t.Field("m_panel", &CurrencyPanel::m_panel);
}

ENGINE_REGISTER(CurrencyPanel)

} // namespace Tavvik
