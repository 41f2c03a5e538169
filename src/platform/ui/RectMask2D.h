#pragma once
// Clips what is drawn below its object to the object's rectangle (its screen-aligned bounds), and
// keeps touches outside it from reaching what lies below: a pager's viewport, a scrolling list.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {

class RectMask2D final : public Component {
public:
    static void Reflect(TypeBuilder<RectMask2D>& t);
};

} // namespace Engine
