#pragma once

// Curves and gradients as content: the readers that turn their JSON into the maths types.

#include "platform/data/Data.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Gradient.h"

namespace Engine {

template <> struct DataKind<AnimationCurve> {
    static void Read(const Json& j, AnimationCurve& v, LoadContext& c);
};

template <> struct DataKind<Gradient> {
    static void Read(const Json& j, Gradient& v, LoadContext& c);
};

} // namespace Engine
