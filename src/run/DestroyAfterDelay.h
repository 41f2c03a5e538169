#pragma once
// Ends a one-off object (a pickup burst, a puff) a fixed time after it first starts.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class DestroyAfterDelay : public Engine::Component {
public:
    float m_delay = 2.f; // seconds

    void Start() override;

    static void Reflect(Engine::TypeBuilder<DestroyAfterDelay>& t);
};

} // namespace Tavvik
