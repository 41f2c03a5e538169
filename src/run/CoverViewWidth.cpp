/*
 * Each late frame compares half the main camera's view width, plus the margin, with the width the
 * object covers, and sets the x scale from the one recorded in Start, so stretches never compound.
 */
#include "run/CoverViewWidth.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"

namespace Tavvik {

void CoverViewWidth::Start() {
    _baseScaleX = transform()->localScale().x;
}

void CoverViewWidth::LateUpdate() {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera || m_halfWidth <= 0.f)
        return;
    const float needed = camera->orthographicSize * camera->aspect() + m_margin;
    // Half a view of 10.5 plus 1.5 needs 12, so a half width of 8 stretches 1.5 times.
    const float stretch = std::max(1.f, needed / m_halfWidth);
    Engine::Vector3 scale = transform()->localScale();
    const float wanted = _baseScaleX * stretch;
    if (std::fabs(scale.x - wanted) > 1e-4f) {
        scale.x = wanted;
        transform()->SetLocalScale(scale);
    }
}

void CoverViewWidth::Reflect(Engine::TypeBuilder<CoverViewWidth>& t) {
    t.Field("m_halfWidth", &CoverViewWidth::m_halfWidth)
        .Field("m_margin", &CoverViewWidth::m_margin);
}

ENGINE_REGISTER(CoverViewWidth)

} // namespace Tavvik
