/*
 * Makes the popup's skin the player's choice if it is owned, ending random selection, and
 * announces it.
 */
#include "skins/SkinSelection.h"

#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "core/SkinSetting.h"

namespace Tavvik {

ENGINE_REGISTER(SkinSelection)

void SkinSelection::Reflect(Engine::TypeBuilder<SkinSelection>& p_type) {
    p_type.Method("Select", &SkinSelection::Select);
}

void SkinSelection::Select() {
    if (!_setting || !_setting->IsOwned())
        return;
    UserData& user = Game::User();
    user.m_randomSelection = false;
    user.m_skinSelected = _setting->m_id;
    // Published after both fields are set, so listeners read the new choice.
    NotificationSystem::Publish(SkinSelectionEvent());
}

} // namespace Tavvik
