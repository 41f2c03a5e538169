#pragma once
// Shakes its object now and then: a short jitter of its local position, then a random rest.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class AutoShake : public Engine::Component {
public:
    float m_minShakeX = 0.f, m_maxShakeX = 0.f;
    float m_minShakeY = 0.f, m_maxShakeY = 0.f;
    float m_timeShake = 0.f;                        // seconds of one shake
    float m_minCooldown = 0.f, m_maxCooldown = 0.f; // seconds of rest between shakes

    void Shake();
    void ResetCooldown();
    float cooldown() const { return _cooldown; }

    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<AutoShake>& t);

private:
    float _cooldown = 0.f; // seconds left before the next shake
};

} // namespace Tavvik
