#pragma once
// Frames the flock: follows the leader's height inside a band, and widens the view and shifts the
// framing as the flock grows. The growth factor _range drifts from 0 toward 1 as birds join and
// drives the camera's size, its horizontal offset and how far it may leave its resting height.
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Camera;
} // namespace Engine

namespace Tavvik {

class CameraFocus : public Engine::Component {
public:
    int m_maxBird = 8;
    float m_minCameraSize = 0.f;
    float m_maxCameraSize = 0.f;
    Engine::Vector2 m_minOffset;
    Engine::Vector2 m_maxOffset;
    float m_cameraBorderUp = 0.f;
    float m_cameraBorderDown = 0.f;

    void SetTarget(Engine::GameObject* p_target) { _target.Reset(p_target); }
    Engine::GameObject* Target() const { return _target.Get(); }
    float Range() const { return _range; }
    void SetRange(float p_range) { _range = p_range; }
    Engine::Vector3 Goal() const { return _pos; }

    // The main camera's view in the world (centred on the camera, orthographic), or an empty
    // rectangle at the origin when there is no camera.
    static Engine::Rect MainViewRect();

    void Start() override;
    void LateUpdate() override;

    static void Reflect(Engine::TypeBuilder<CameraFocus>& t);

    static constexpr float StepUp = 0.25f;
    static constexpr float StepDown = 1.f;

private:
    float _range = 0.f;
    Engine::Ref<Engine::GameObject> _target;
    Engine::Transform* _transform = nullptr;
    Engine::Ref<Engine::Camera> _camera;
    Engine::Vector3 _pos;
};

} // namespace Tavvik
