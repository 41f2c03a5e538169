#pragma once
// Stacks the active children of its object in a column (Vertical) or a row (Horizontal): each
// child keeps its own length along the stack, spacing apart, inside the padding; across the stack
// children fill the width (stretchChildren) or sit at the left, centre or right (childAlignment:
// 0, 0.5, 1; top to bottom for rows). With fitContent the object grows or shrinks along the stack
// to hold them all, as a list in a scroll view needs. Children made from code or copied from
// templates (a credits list, a row of icons) are placed before the frame is drawn.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {

enum class LayoutAxis { Vertical, Horizontal };

class UILayoutGroup : public Component {
public:
    LayoutAxis axis = LayoutAxis::Vertical;
    float spacing = 0.f;
    float paddingLeft = 0.f, paddingRight = 0.f, paddingTop = 0.f, paddingBottom = 0.f;
    bool stretchChildren = true;
    float childAlignment = 0.5f;
    bool fitContent = false;

    // Places the children now (LateUpdate does it every frame).
    void Arrange();

    void LateUpdate() override { Arrange(); }
    static void Reflect(TypeBuilder<UILayoutGroup>& t);
};

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::LayoutAxis, {"Vertical", Engine::LayoutAxis::Vertical},
                     {"Horizontal", Engine::LayoutAxis::Horizontal})
