#pragma once
// A button that unlocks one fixed skin through its web link (the gift system opens the link and
// queues the skin half a second later).
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class OpenSkinUrl : public Engine::Component {
public:
    int m_skin = 0; // id of the catalogue skin

    void Open();

    static void Reflect(Engine::TypeBuilder<OpenSkinUrl>& p_type);
};

} // namespace Tavvik
