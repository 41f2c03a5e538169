/*
 * Counts a cooldown down each frame and shakes the object once it has fallen below zero; Shake
 * then draws the next cooldown, which keeps the cycle going.
 */
#include "run/AutoShake.h"

#include "platform/math/Random.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Tween.h"

namespace Tavvik {

ENGINE_REGISTER(AutoShake)

void AutoShake::Reflect(Engine::TypeBuilder<AutoShake>& t) {
    t.Field("m_minShakeX", &AutoShake::m_minShakeX)
        .Field("m_maxShakeX", &AutoShake::m_maxShakeX)
        .Field("m_minShakeY", &AutoShake::m_minShakeY)
        .Field("m_maxShakeY", &AutoShake::m_maxShakeY)
        .Field("m_timeShake", &AutoShake::m_timeShake)
        .Field("m_minCooldown", &AutoShake::m_minCooldown)
        .Field("m_maxCooldown", &AutoShake::m_maxCooldown);
    t.Method("Shake", &AutoShake::Shake).Method("ResetCooldown", &AutoShake::ResetCooldown);
}

void AutoShake::Start() {
    ResetCooldown();
}

void AutoShake::ResetCooldown() {
    // The countdown starts together with the shake, so the shake's length is added to the rest: a
    // 0.5 s shake and a drawn rest of 2 s put 2.5 s on the clock.
    _cooldown = m_timeShake + Engine::Random::Range(m_minCooldown, m_maxCooldown);
}

void AutoShake::Update() {
    if (_cooldown < 0.f)
        Shake();
    else
        _cooldown -= Engine::Time::deltaTime;
}

void AutoShake::Shake() {
    float x = Engine::Random::Range(m_minShakeX, m_maxShakeX);
    float y = Engine::Random::Range(m_minShakeY, m_maxShakeY);
    Engine::Tween::ShakePosition(gameObject(), {x, y}, m_timeShake);
    ResetCooldown();
}

} // namespace Tavvik
