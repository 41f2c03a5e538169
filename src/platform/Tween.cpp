/*
 * Shakes an object's local position by a random offset that fades out over the duration.
 * PositionShake remembers the offset it last added, and Update and Stop subtract it to get back
 * the position underneath. Tween finds or adds that component on its target, so a second shake
 * restarts the first instead of stacking on it.
 */
#include "platform/Tween.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace Engine {

void PositionShake::Shake(Vector2 p_amplitude, float p_duration) {
    // The old offset must come off before new values are set. A duration of zero or less therefore
    // just ends a running shake.
    Stop();
    if (p_duration <= 0)
        return;
    _amplitude = {Mathf::Abs(p_amplitude.x), Mathf::Abs(p_amplitude.y)};
    _duration = _remaining = p_duration;
}

void PositionShake::Stop() {
    if (_offset != Vector3{}) {
        Transform* t = transform();
        t->SetLocalPosition(t->localPosition() - _offset);
        _offset = {};
    }
    _remaining = 0;
}

void PositionShake::Update() {
    // Stopped game time holds the shake where it is.
    if (_remaining <= 0 || Time::deltaTime <= 0)
        return;
    Transform* t = transform();
    Vector3 base = t->localPosition() - _offset;
    _remaining -= Time::deltaTime;
    if (_remaining <= 0) {
        _offset = {};
        _remaining = 0;
        t->SetLocalPosition(base);
        return;
    }
    // With 0.5 of 2 seconds left the fade is 0.25, so an amplitude of 8 moves the object by at
    // most 2 either way.
    float fade = _remaining / _duration;
    _offset = {Random::Range(-_amplitude.x, _amplitude.x) * fade,
               Random::Range(-_amplitude.y, _amplitude.y) * fade, 0};
    t->SetLocalPosition(base + _offset);
}

void PositionShake::OnDisable() {
    Stop();
}

PositionShake* Tween::ShakePosition(GameObject* p_target, Vector2 p_amplitude, float p_duration) {
    if (!p_target || !p_target->IsAlive())
        return nullptr;
    PositionShake* shake = p_target->GetComponent<PositionShake>();
    if (!shake)
        shake = p_target->AddComponent<PositionShake>();
    shake->Shake(p_amplitude, p_duration);
    return shake;
}

void Tween::Stop(GameObject* p_target) {
    if (!p_target || !p_target->IsAlive())
        return;
    if (PositionShake* shake = p_target->GetComponent<PositionShake>())
        shake->Stop();
}

} // namespace Engine
