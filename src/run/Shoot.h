#pragma once
// A shooter: every m_cooldown seconds it fires a projectile from the pool at its own position,
// plays its shot sound and tells its animation. It fires before the run starts too, and stops
// while the run is paused or over; copies fire out of step.
#include "platform/animation/Animator.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "presentation/AudioEmitter.h"

namespace Tavvik {

class Shoot : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> m_animator; // gets the trigger "Shoot"
    Engine::Ref<AudioEmitter> m_audioEmitter;
    Engine::TemplateRef m_object; // the projectile
    float m_cooldown = 0.f;       // seconds between shots

    float sinceLastShot() const { return _currentCooldown; }

    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<Shoot>& t);

private:
    float _currentCooldown = 0.f; // seconds since the last shot
};

} // namespace Tavvik
