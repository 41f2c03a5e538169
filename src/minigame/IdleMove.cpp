/*
 * Moves a bird up and down around the height it had at its first update. Start picks a random
 * phase; each Update advances it by frame time, wraps it and sets the height from the curve. Only
 * y is changed, so sideways movement by other code is kept.
 */
#include "minigame/IdleMove.h"

#include "minigame/MinigameSkin.h"
#include "platform/math/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

namespace Tavvik {

void IdleMove::Start() {
    _currentIdle = Engine::Random::Range(0.f, CycleLength);
    _transform = transform();
}

void IdleMove::Update() {
    if (const MinigameSkin* skin = m_minigameSkin.Get(); skin && skin->m_catched)
        return;
    if (!_transform)
        _transform = transform();
    Engine::Vector3 position = _transform->position();
    // Taken once: reading it every frame would add the offset onto itself and the bird would
    // drift.
    if (!_defaultPosSet) {
        _defaultPos = position.y;
        _defaultPosSet = true;
    }
    // Kept to detect crossings: 0.74 then 0.76 passes 0.75, and a wrap shows as 2.98 then 0.02.
    const float previous = _currentIdle;
    _currentIdle += Engine::Time::deltaTime * CycleRate;
    // Subtracting keeps the overshoot, so 3.02 becomes 0.02 and the rhythm holds.
    if (_currentIdle > CycleLength) {
        _currentIdle -= CycleLength;
        _maxY = Engine::Random::Range(1.f, 3.f);
    }
    position.y = _defaultPos + m_animationIdle.Evaluate(_currentIdle) * _maxY;
    _transform->SetPosition(position);
    const bool bubbles = (previous < 0.75f && _currentIdle >= 0.75f) ||
                         (previous < 0.2f && _currentIdle >= 2.f) || previous > _currentIdle;
    if (bubbles) {
        if (Engine::ParticleSystem* particle = m_particle.Get()) {
            particle->gameObject()->SetActive(true);
            particle->Play();
        }
    }
}

ENGINE_REGISTER(IdleMove)

void IdleMove::Reflect(Engine::TypeBuilder<IdleMove>& p_type) {
    p_type.Field("m_minigameSkin", &IdleMove::m_minigameSkin)
        .Field("m_particle", &IdleMove::m_particle)
        .Field("m_animationIdle", &IdleMove::m_animationIdle);
}

} // namespace Tavvik
