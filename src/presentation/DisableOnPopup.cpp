/*
 * Turns popup events into the active state of its own object; opens are not counted, so the last
 * event received decides.
 */
#include "presentation/DisableOnPopup.h"

#include "core/NotificationSystem.h"
#include "platform/runtime/GameObject.h"

namespace Tavvik {

void DisableOnPopup::Awake() {
    NotificationSystem::Subscribe(this);
}

void DisableOnPopup::HandleEvent(const PopupDisplayEvent&) {
    gameObject()->SetActive(false);
}

void DisableOnPopup::HandleEvent(const PopupHideEvent&) {
    gameObject()->SetActive(true);
}

ENGINE_REGISTER(DisableOnPopup)

} // namespace Tavvik
