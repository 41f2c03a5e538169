/*
 * Once the game has started and a target is set, each frame turns the stored growth factor into
 * goals for the camera's size and the object's local position, and eases both toward them by a
 * share of the frame time. The growth factor moves last, so a change in the flock's size shows
 * from the next frame. Start must run first, since it fetches the transform, camera and resting
 * position used here.
 */
#include "run/CameraFocus.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Time.h"
#include "run/GameController.h"
#include "run/GameplayController.h"

namespace Tavvik {

using Engine::Mathf::Lerp;

Engine::Rect CameraFocus::MainViewRect() {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera)
        return {};
    const float halfHeight = camera->orthographicSize;
    const int height = Engine::Screen::height();
    // A screen without height gives a view of zero width instead of a division by zero.
    const float aspect =
        height > 0 ? static_cast<float>(Engine::Screen::width()) / static_cast<float>(height) : 0.f;
    const float halfWidth = halfHeight * aspect;
    const Engine::Vector3 center = camera->transform()->position();
    return {center.x - halfWidth, center.y - halfHeight, 2.f * halfWidth, 2.f * halfHeight};
}

void CameraFocus::Start() {
    _transform = transform();
    _camera.Reset(Engine::Camera::main());
    _pos = _transform->localPosition();
}

void CameraFocus::LateUpdate() {
    Engine::GameObject* target = _target.Get();
    if (!target || !GameController::IsStarted())
        return;
    const float dt = Engine::Time::deltaTime;
    if (Engine::Camera* camera = _camera.Get()) {
        const float goal = Lerp(m_minCameraSize, m_maxCameraSize, _range);
        camera->orthographicSize = Lerp(camera->orthographicSize, goal, dt);
    }
    _pos.x = Lerp(m_minOffset.x, m_maxOffset.x, _range);
    // The band: the goal climbs a quarter and drops a whole unit per frame, whatever the frame
    // time.
    const float height = target->transform()->position().y;
    if (height - _pos.y > m_cameraBorderUp)
        _pos.y += StepUp;
    else if (_pos.y - height > m_cameraBorderDown)
        _pos.y -= StepDown;
    // The allowed height shrinks to zero as the range nears 1: an offset of 4 at range 0.75 keeps
    // the goal within -1 and 1. The absolute value keeps clamp's bounds in order when the offset
    // is negative.
    const float limit = m_minOffset.y * (1.f - _range);
    _pos.y = std::clamp(_pos.y, -std::fabs(limit), std::fabs(limit));
    _transform->SetLocalPosition(
        Engine::Vector3::Lerp(_transform->localPosition(), _pos, 2.f * dt));
    // The leader alone gives 0: with a maximum of 8, five birds give 4/8 = 0.5 and nine give 1. A
    // maximum of zero or less counts as full growth.
    const float growth =
        m_maxBird > 0
            ? Engine::Mathf::Clamp01(static_cast<float>(GameplayController::BirdCount() - 1) /
                                     static_cast<float>(m_maxBird))
            : 1.f;
    _range = Lerp(_range, growth, 0.25f * dt);
}

void CameraFocus::Reflect(Engine::TypeBuilder<CameraFocus>& t) {
    t.Field("m_maxBird", &CameraFocus::m_maxBird)
        .Field("m_minCameraSize", &CameraFocus::m_minCameraSize)
        .Field("m_maxCameraSize", &CameraFocus::m_maxCameraSize)
        .Field("m_minOffset", &CameraFocus::m_minOffset)
        .Field("m_maxOffset", &CameraFocus::m_maxOffset)
        .Field("m_cameraBorderUp", &CameraFocus::m_cameraBorderUp)
        .Field("m_cameraBorderDown", &CameraFocus::m_cameraBorderDown);
}

ENGINE_REGISTER(CameraFocus)

} // namespace Tavvik
