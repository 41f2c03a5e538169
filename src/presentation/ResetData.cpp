/*
 * Carries out the developer panel's actions on the player's record and the scenes; Reflect exposes
 * them by name.
 */
#include "presentation/ResetData.h"

#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "core/SceneSystem.h"
#include "platform/runtime/GameObject.h"

namespace Tavvik {

void ResetData::Awake() {
    // An unset panel is skipped, and the actions still work without it.
    if (Engine::GameObject* panel = m_adminPanel.Get())
        panel->SetActive(false);
}

void ResetData::Reset() {
    // The record is reset before the load is asked for, so the game scene starts from the fresh
    // one.
    Game::ResetUser();
    SceneSystem::Load("SceneGame");
}

void ResetData::AddCurrency() {
    Game::User().AddCurrency(CurrencyGift);
    // Counters on screen follow, and the app root saves when no run is on.
    NotificationSystem::Publish(CurrencyUpdateEvent());
}

void ResetData::Minigame() {
    SceneSystem::Load("SceneMinigame");
}

ENGINE_REGISTER(ResetData)

void ResetData::Reflect(Engine::TypeBuilder<ResetData>& p_type) {
    p_type.Field("m_adminPanel", &ResetData::m_adminPanel);
    p_type.Method("AdminPanel", &ResetData::AdminPanel)
        .Method("Reset", &ResetData::Reset)
        .Method("AddCurrency", &ResetData::AddCurrency)
        .Method("Minigame", &ResetData::Minigame);
}

} // namespace Tavvik
