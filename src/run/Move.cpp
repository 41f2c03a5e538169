/*
 * Advances the object each frame by its speed, scaled by frame time and the run's speed
 * coefficient, and lets the optional wave replace the height. Start records the wave's centre for
 * the first life; later enables only raise _takeCentre, and the next Update reads the height. The
 * phase in _time carries over from frame to frame.
 */
#include "run/Move.h"

#include <cmath>

#include "platform/math/Random.h"
#include "platform/runtime/Time.h"
#include "run/GameController.h"
#include "run/GameplayController.h"

namespace Tavvik {

ENGINE_REGISTER(Move)

void Move::Reflect(Engine::TypeBuilder<Move>& t) {
    t.Field("m_sinusoidFrequency", &Move::m_sinusoidFrequency)
        .Field("m_sinusoidMagnitude", &Move::m_sinusoidMagnitude)
        .Field("m_speed", &Move::m_speed)
        .Field("m_random", &Move::m_random)
        .Field("m_speedMin", &Move::m_speedMin)
        .Field("m_speedMax", &Move::m_speedMax)
        .Field("m_alwaysMove", &Move::m_alwaysMove);
}

void Move::Start() {
    // Also serves as a mark that the first life has begun: OnEnable finds it empty before that.
    _transform.Reset(transform());
    _posY = transform()->position().y;
    _takeCentre = false;
}

void Move::OnEnable() {
    using Engine::Random;
    if (m_random) {
        m_speed.x = Random::Range(m_speedMin.x, m_speedMax.x);
        m_speed.y = Random::Range(m_speedMin.y, m_speedMax.y);
        m_speed.z = Random::Range(m_speedMin.z, m_speedMax.z);
    }
    // A pooled copy comes back wherever its new pattern puts it: its wave is centred there, not
    // where its first life began. (The first spawn takes it in Start.)
    if (_transform)
        _takeCentre = true;
}

void Move::Update() {
    Engine::Transform* t = transform();
    // Done ahead of the pause and start checks, so the centre is the placed height even if
    // movement begins much later.
    if (_takeCentre) {
        _takeCentre = false;
        _posY = t->position().y;
    }
    if (GameController::IsPaused())
        return;
    if (!GameController::IsStarted() && !m_alwaysMove)
        return;
    const float dt = Engine::Time::deltaTime;
    const float coef = GameplayController::CoefSpeed();
    _pos = t->position() + m_speed * (dt * coef);
    if (m_sinusoidMagnitude > 0.f) {
        // The wave overwrites y, so m_speed.y has no effect while it is on. The phase advances
        // afterwards, so a preset phase shows on the first moving frame. With frequency 0.5 and
        // coefficient 1 it gains half a pi per second, a full wave in 4 seconds.
        _pos.y = _posY + m_sinusoidMagnitude * std::sin(_time);
        _time += dt * coef * m_sinusoidFrequency * Engine::Mathf::PI;
    }
    t->SetPosition(_pos);
}

} // namespace Tavvik
