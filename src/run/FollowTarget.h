#pragma once
// Pins its object to another object's position, every frame, whatever the run is doing: feedback
// texts stay over the bird they belong to.
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class FollowTarget : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_target;
    bool m_ignoreZ = false; // keep the own depth

    void SetTarget(Engine::GameObject* p_target) { m_target.Reset(p_target); }

    void Start() override;
    void LateUpdate() override;

    static void Reflect(Engine::TypeBuilder<FollowTarget>& t);

private:
    Engine::Transform* _transform = nullptr;
    Engine::Vector3 _pos;
};

} // namespace Tavvik
