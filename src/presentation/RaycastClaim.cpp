/*
 * Registers the touch catcher with its base's reflection, adding no fields.
 */
#include "presentation/RaycastClaim.h"

namespace Tavvik {

ENGINE_REGISTER(RaycastClaim)

void RaycastClaim::Reflect(Engine::TypeBuilder<RaycastClaim>& p_type) {
    p_type.Base<Engine::UIGraphic>();
}

} // namespace Tavvik
