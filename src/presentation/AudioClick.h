#pragma once
// Gives a button its click: "UIBack" for a back or cancel button, "UIOk" for the others, as soon
// as the pointer goes down on it.
#include "platform/runtime/Component.h"
#include "platform/data/Data.h"

namespace Tavvik {

class AudioClick : public Engine::Component {
public:
    bool m_negative = false;

    // The user-interface event system calls this when the pointer goes down on the object.
    void OnPointerDown();

    static void Reflect(Engine::TypeBuilder<AudioClick>& p_type) {
        p_type.Field("m_negative", &AudioClick::m_negative);
    }
};

} // namespace Tavvik
