#pragma once
// Gives a button its click: "UIBack" for a back or cancel button, "UIOk" for the others, as soon
// as the pointer goes down on it.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "platform/ui/UIEvents.h"

namespace Tavvik {

class AudioClick : public Engine::Component, public Engine::IPointerDownHandler {
public:
    bool m_negative = false;

    // The event system calls this when the pointer goes down on the object.
    void OnPointerDown(Engine::PointerEventData& p_event) override;

    static void Reflect(Engine::TypeBuilder<AudioClick>& p_type);
};

} // namespace Tavvik
