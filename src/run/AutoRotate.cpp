/*
 * Adds m_speed times the frame time to the local z angle, reading the angles afresh each frame so
 * that x and y keep their current values.
 */
#include "run/AutoRotate.h"

#include "platform/runtime/Time.h"

namespace Tavvik {

ENGINE_REGISTER(AutoRotate)

void AutoRotate::Reflect(Engine::TypeBuilder<AutoRotate>& t) {
    t.Field("m_speed", &AutoRotate::m_speed);
}

void AutoRotate::Awake() {
    _transform.Reset(transform());
}

void AutoRotate::Update() {
    Engine::Transform* t = _transform ? _transform.Get() : transform();
    _orientation = t->localEulerAngles();
    _orientation.z += m_speed * Engine::Time::deltaTime;
    t->SetLocalEulerAngles(_orientation);
}

} // namespace Tavvik
