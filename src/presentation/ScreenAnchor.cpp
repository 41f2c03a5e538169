/*
 * Start keeps the main camera of that moment, and Update follows that one's size from then on.
 */
#include "presentation/ScreenAnchor.h"

#include "platform/render/Camera.h"
#include "platform/runtime/Transform.h"

namespace Tavvik {

void ScreenAnchor::Start() {
    _transform.Reset(transform());
    _camera.Reset(Engine::Camera::main());
}

void ScreenAnchor::Update() {
    Engine::Transform* node = _transform.Get();
    Engine::Camera* camera = _camera.Get();
    if (!node || !camera)
        return;
    // Half the view's height: a size of 5 puts the top at y = 5 and the bottom at -5, taking the
    // camera's own height as 0.
    const float halfHeight = camera->orthographicSize;
    Engine::Vector3 position = node->position();
    position.y = m_type == ScreenAnchorType::Top ? halfHeight : -halfHeight;
    node->SetPosition(position);
}

ENGINE_REGISTER(ScreenAnchor)

void ScreenAnchor::Reflect(Engine::TypeBuilder<ScreenAnchor>& p_type) {
    p_type.Field("m_type", &ScreenAnchor::m_type);
}

} // namespace Tavvik
