#include "platform/ui/UILayoutGroup.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

void UILayoutGroup::Arrange() {
    auto* own = gameObject()->GetComponent<RectTransform>();
    if (!own)
        return;
    bool vertical = axis == LayoutAxis::Vertical;
    // Along the stack: 1 is y for columns, x for rows; across is the other axis.
    auto along = [vertical](Vector2& v) -> float& { return vertical ? v.y : v.x; };
    auto across = [vertical](Vector2& v) -> float& { return vertical ? v.x : v.y; };
    // Padding at the start and end of each axis (columns run from the top, rows from the left).
    float startAlong = vertical ? paddingTop : paddingLeft,
          endAlong = vertical ? paddingBottom : paddingRight;
    float lowAcross = vertical ? paddingLeft : paddingBottom,
          highAcross = vertical ? paddingRight : paddingTop;
    // Columns grow down from the top edge; rows grow right from the left edge.
    float edge = vertical ? 1.f : 0.f, direction = vertical ? -1.f : 1.f;
    float a = Mathf::Clamp01(childAlignment);
    if (!vertical)
        a = 1.f - a; // rows: 0 is the top
    float cursor = startAlong;
    bool first = true;
    for (Transform* child : transform()->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeSelf() || go->isDestroyQueued())
            continue;
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt)
            continue;
        if (!first)
            cursor += spacing;
        first = false;
        // The child's own length along the stack.
        along(rt->anchorMin) = along(rt->anchorMax) = edge;
        float length = along(rt->sizeDelta);
        float pivot = along(rt->pivot);
        float lead = vertical ? (1.f - pivot) : pivot; // pivot's distance from the stack's start
        along(rt->anchoredPosition) = direction * (cursor + length * lead);
        cursor += length;
        float p = across(rt->pivot);
        if (stretchChildren) {
            across(rt->anchorMin) = 0.f;
            across(rt->anchorMax) = 1.f;
            across(rt->sizeDelta) = -(lowAcross + highAcross);
            across(rt->anchoredPosition) = lowAcross * (1.f - p) - highAcross * p;
        } else {
            across(rt->anchorMin) = across(rt->anchorMax) = a;
            float w = across(rt->sizeDelta);
            across(rt->anchoredPosition) = a <= 0.f ? lowAcross + w * p
                                           : a >= 1.f
                                               ? -highAcross - w * (1.f - p)
                                               : (lowAcross - highAcross) / 2.f + w * (p - 0.5f);
        }
    }
    cursor += endAlong;
    if (fitContent)
        own->SetSizeWithCurrentAnchors(
            vertical ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal, cursor);
}

void UILayoutGroup::Reflect(TypeBuilder<UILayoutGroup>& t) {
    t.Field("axis", &UILayoutGroup::axis)
        .Field("spacing", &UILayoutGroup::spacing)
        .Field("paddingLeft", &UILayoutGroup::paddingLeft)
        .Field("paddingRight", &UILayoutGroup::paddingRight)
        .Field("paddingTop", &UILayoutGroup::paddingTop)
        .Field("paddingBottom", &UILayoutGroup::paddingBottom)
        .Field("stretchChildren", &UILayoutGroup::stretchChildren)
        .Field("childAlignment", &UILayoutGroup::childAlignment)
        .Field("fitContent", &UILayoutGroup::fitContent);
}

ENGINE_REGISTER(UILayoutGroup)

} // namespace Engine
