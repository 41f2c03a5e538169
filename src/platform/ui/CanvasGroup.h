#pragma once
// Opacity and touch switches for a whole branch of the interface: the alpha multiplies every
// graphic below; interactable false disables the buttons and sliders below; blocksRaycasts false
// lets touches pass through the branch to what lies behind. Groups multiply down the hierarchy
// unless one ignores its parents.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {

class GameObject;

class CanvasGroup final : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the groups at and above p_object let it be used / be touched.
    static bool AllowsInteraction(const GameObject* p_object);
    static bool AllowsRaycasts(const GameObject* p_object);

    static void Reflect(TypeBuilder<CanvasGroup>& t);
};

} // namespace Engine
