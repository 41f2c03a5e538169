/*
 * Answers whether an object may be used or touched by walking from it up through its parents and
 * testing the enabled groups on the way. Both questions share that walk and differ only in the
 * flag they read.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace Engine {

namespace {
template <class F> bool AllGroups(const GameObject* p_object, F p_test) {
    // A null object meets no group, so the answer is true.
    for (const Transform* t = p_object ? p_object->transform() : nullptr; t; t = t->parent()) {
        for (CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!group->enabled())
                continue;
            if (!p_test(*group))
                return false;
            // This comes after the group's own test: a group that ignores its parents still has
            // its say.
            if (group->ignoreParentGroups)
                return true;
        }
    }
    return true;
}
} // namespace

bool CanvasGroup::AllowsInteraction(const GameObject* p_object) {
    return AllGroups(p_object, [](const CanvasGroup& g) { return g.interactable; });
}

bool CanvasGroup::AllowsRaycasts(const GameObject* p_object) {
    return AllGroups(p_object, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

ENGINE_REGISTER(CanvasGroup)

} // namespace Engine
