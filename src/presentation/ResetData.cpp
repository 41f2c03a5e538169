#include "presentation/ResetData.h"

#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "core/SceneSystem.h"
#include "platform/runtime/GameObject.h"

namespace Tavvik {

void ResetData::Awake() {
    if (Engine::GameObject* panel = m_adminPanel.Get())
        panel->SetActive(false);
}

void ResetData::Reset() {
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

} // namespace Tavvik
