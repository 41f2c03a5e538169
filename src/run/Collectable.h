#pragma once
// A coin: the first flock bird that touches it takes it (free birds do not collect). The coin is
// destroyed for good, not released to the pool.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class Collectable : public Engine::Component {
public:
    Engine::TemplateRef m_particle; // the pickup effect; it ends itself

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter2D(Engine::Collider2D& p_other) override;

    static void Reflect(Engine::TypeBuilder<Collectable>& t);

private:
    Engine::Transform* _transform = nullptr;
    bool _collected = false;
};

} // namespace Tavvik
