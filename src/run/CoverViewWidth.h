#pragma once
// Sky and scenery layers made for a phone's view stretch sideways to fill a wider one (a tablet,
// a landscape window), so no strip of bare background shows at the sides.
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class CoverViewWidth : public Engine::Component {
public:
    float m_halfWidth = 8.f; // half the width the object covers at its own scale, world units
    float m_margin = 1.5f;   // kept beyond the view's edges (the camera drifts and shakes)

    void Start() override;
    void LateUpdate() override;

    static void Reflect(Engine::TypeBuilder<CoverViewWidth>& t);

private:
    float _baseScaleX = 1.f;
};

} // namespace Tavvik
