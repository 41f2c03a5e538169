#pragma once
// Pins a world object to the top or bottom edge of the main camera's view, whatever the camera's
// size: every frame its height becomes plus or minus half the view's height (x and z are kept).
#include <cstdint>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Camera;
}

namespace Tavvik {

enum class ScreenAnchorType : std::int32_t { Top = 0, Bottom = 1 };

class ScreenAnchor : public Engine::Component {
public:
    ScreenAnchorType m_type = ScreenAnchorType::Top;

    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<ScreenAnchor>& p_type);

private:
    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Engine::Camera> _camera;
};

} // namespace Tavvik

ENGINE_REGISTER_ENUM(Tavvik::ScreenAnchorType, {"Top", Tavvik::ScreenAnchorType::Top},
                     {"Bottom", Tavvik::ScreenAnchorType::Bottom})
