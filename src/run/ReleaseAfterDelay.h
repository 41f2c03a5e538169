#pragma once
// Hands a pooled object (a projectile) back to its pool a fixed time after each spawn.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class ReleaseAfterDelay : public Engine::Component {
public:
    float m_delay = 1.f; // seconds

    void Release();

    void OnEnable() override;

    static void Reflect(Engine::TypeBuilder<ReleaseAfterDelay>& t);
};

} // namespace Tavvik
