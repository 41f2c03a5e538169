/*
 * Each shake remembers the offset it added, so it can be taken off again before the next one is
 * applied. Enabled shakes enlist in g_shakes, which g_lifter walks at the start of a frame to lift
 * the offsets; LateUpdate then picks a new random offset on top of the position it finds. Both
 * steps skip frames without game time, so a paused shake keeps its offset.
 */
#include "platform/runtime/Tween.h"

#include "platform/math/Random.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"

namespace Engine {

namespace {
InstanceList<PositionShake> g_shakes;

class ShakeLifter final : public RuntimeSystem {
public:
    ShakeLifter() : RuntimeSystem(SystemOrder::Shakes) {}
    void BeginFrame() override { PositionShake::LiftAll(); }
};
ShakeLifter g_lifter;
} // namespace

void PositionShake::LiftAll() {
    // Stopped game time holds every shake where it is.
    if (Time::deltaTime <= 0)
        return;
    for (PositionShake* shake : g_shakes)
        shake->Lift();
}

void PositionShake::Lift() {
    if (_offset == Vector3{})
        return;
    Transform* t = transform();
    // Someone who set the position since has already put the object where it belongs.
    if (t->localPosition() == _written)
        t->SetLocalPosition(t->localPosition() - _offset);
    _offset = {};
}

void PositionShake::OnEnable() {
    _enlisted.Join(g_shakes, this);
    Runtime::Get().AddSystem(&g_lifter);
}

void PositionShake::Shake(Vector2 p_amplitude, float p_duration) {
    // Lifts the old offset first, so a restart doesn't take it for part of the real position.
    Stop();
    if (p_duration <= 0)
        return;
    _amplitude = {Mathf::Abs(p_amplitude.x), Mathf::Abs(p_amplitude.y)};
    _duration = _remaining = p_duration;
}

void PositionShake::Stop() {
    Lift();
    _remaining = 0;
}

void PositionShake::LateUpdate() {
    // Stopped game time holds the shake where it is.
    if (_remaining <= 0 || Time::deltaTime <= 0)
        return;
    Transform* t = transform();
    Lift(); // normally done already at the start of the frame
    Vector3 base = t->localPosition();
    _remaining -= Time::deltaTime;
    // The offset is already lifted here, so the last frame leaves the object at its own position.
    if (_remaining <= 0) {
        _remaining = 0;
        return;
    }
    // Falls from 1 towards 0: with amplitude 10, duration 0.5 and 0.2 left, the fade is 0.4 and
    // the offset stays within 4 either way.
    float fade = _remaining / _duration;
    _offset = {Random::Range(-_amplitude.x, _amplitude.x) * fade,
               Random::Range(-_amplitude.y, _amplitude.y) * fade, 0};
    t->SetLocalPosition(base + _offset);
    // Lift compares against this exact value to tell whether anything else has moved the object
    // since.
    _written = t->localPosition();
}

void PositionShake::OnDisable() {
    // Must lift before leaving the list, since LiftAll no longer reaches the shake afterwards.
    Stop();
    _enlisted.Leave();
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
