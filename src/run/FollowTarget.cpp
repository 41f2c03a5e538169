/*
 * Copies the target's world position in LateUpdate, after the frame's Update calls; without a
 * target the object stays where it is.
 */
#include "run/FollowTarget.h"

namespace Tavvik {

void FollowTarget::Start() {
    _transform = transform();
}

void FollowTarget::LateUpdate() {
    Engine::GameObject* target = m_target.Get();
    if (!target)
        return;
    if (!_transform)
        _transform = transform();
    _pos = target->transform()->position();
    // Only x and y follow then, as the object's own z is written back.
    if (m_ignoreZ)
        _pos.z = _transform->position().z;
    _transform->SetPosition(_pos);
}

void FollowTarget::Reflect(Engine::TypeBuilder<FollowTarget>& t) {
    t.Field("m_target", &FollowTarget::m_target).Field("m_ignoreZ", &FollowTarget::m_ignoreZ);
}

ENGINE_REGISTER(FollowTarget)

} // namespace Tavvik
