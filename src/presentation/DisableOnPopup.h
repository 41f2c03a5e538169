#pragma once
// Hides its object while a popup is open and shows it again when the popup closes. It listens from
// the moment it is created, so it hears the close while its object is hidden.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class DisableOnPopup : public Engine::Component {
public:
    void HandleEvent(const PopupDisplayEvent& p_event);
    void HandleEvent(const PopupHideEvent& p_event);

    void Awake() override;
};

} // namespace Tavvik
