#pragma once
// The resume control of the pause popup.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class Resume : public Engine::Component {
public:
    void Trigger();

    static void Reflect(Engine::TypeBuilder<Resume>& p_type);
};

} // namespace Tavvik
