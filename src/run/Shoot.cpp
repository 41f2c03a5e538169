/*
 * Update adds up frame time and, once it exceeds the cooldown, triggers the animation, the
 * projectile and the sound together.
 */
#include "run/Shoot.h"

#include "platform/data/ObjectPool.h"
#include "platform/math/Random.h"
#include "platform/runtime/Time.h"
#include "run/GameController.h"

namespace Tavvik {

ENGINE_REGISTER(Shoot)

void Shoot::Reflect(Engine::TypeBuilder<Shoot>& t) {
    t.Field("m_animator", &Shoot::m_animator)
        .Field("m_audioEmitter", &Shoot::m_audioEmitter)
        .Field("m_object", &Shoot::m_object)
        .Field("m_cooldown", &Shoot::m_cooldown);
}

void Shoot::Start() {
    // A random head start sets copies apart: with a cooldown of 2 and a start of 1.5, the first
    // shot comes after about half a second.
    _currentCooldown = Engine::Random::Range(0.f, m_cooldown);
}

void Shoot::Update() {
    if (GameController::IsPaused() || GameController::IsGameOver())
        return;
    _currentCooldown += Engine::Time::deltaTime;
    if (!(_currentCooldown > m_cooldown))
        return;
    // Time beyond the cooldown is dropped, so a long frame never causes a burst.
    _currentCooldown = 0.f;
    if (Engine::Animator* animator = m_animator.Get())
        animator->SetTrigger("Shoot");
    if (m_object)
        Engine::ObjectPool::Spawn(m_object, transform()->position(), 0.f);
    if (AudioEmitter* emitter = m_audioEmitter.Get())
        emitter->Trigger();
}

} // namespace Tavvik
