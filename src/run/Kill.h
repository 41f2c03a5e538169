#pragma once
// A deadly obstacle: any bird it touches on screen dies, flock member or free bird.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animator;
} // namespace Engine

namespace Tavvik {

class Kill : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> m_animator; // shows the "Hit" state; optional
    bool m_destroyOnHit = false;              // back to the pool after the first hit

    void OnEnable() override;
    void OnTriggerEnter2D(Engine::Collider2D& p_other) override;

    static void Reflect(Engine::TypeBuilder<Kill>& t);

private:
    bool _spent = false; // sent back after its hit; more contacts of the same step kill nobody
};

} // namespace Tavvik
