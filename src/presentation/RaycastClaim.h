#pragma once
// An invisible touch catcher: an interface graphic that draws nothing but takes the touches on its
// rectangle, so nothing behind it gets them (a popup's backdrop, a "tap anywhere" area).
#include "platform/ui/UIGraphic.h"

namespace Tavvik {

class RaycastClaim : public Engine::UIGraphic {
public:
    void Populate(Engine::UIDrawContext& p_context) override {}

    static void Reflect(Engine::TypeBuilder<RaycastClaim>& p_type);
};

} // namespace Tavvik
