#include "run/AutoShake.h"

#include "platform/math/Random.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Tween.h"

namespace Tavvik {

ENGINE_REGISTER(AutoShake)

void AutoShake::Start() {
    ResetCooldown();
}

void AutoShake::ResetCooldown() {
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
