#pragma once
// Turns its object about z at a steady rate, whatever the run is doing.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class AutoRotate : public Engine::Component {
public:
    float m_speed = 0.f; // degrees per second, counter-clockwise

    void Awake() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<AutoRotate>& t);

private:
    Engine::Ref<Engine::Transform> _transform;
    Engine::Vector3 _orientation;
};

} // namespace Tavvik
