#pragma once
// A set of layers as a bit mask. In content: a number, a layer name, a list of names,
// "Everything" or "Nothing".
#include <initializer_list>
#include <string>

#include "platform/data/Data.h"

namespace Engine {

struct LayerMask {
    int value = ~0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int p_value) : value(p_value) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int p_layer) const {
        return p_layer >= 0 && p_layer < 32 && (value & (1 << p_layer)) != 0;
    }
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string> p_names);
    static constexpr int Everything = ~0;
    static constexpr int Nothing = 0;
};

template <> struct DataKind<LayerMask> {
    static void Read(const Json& j, LayerMask& v, LoadContext& c);
};

} // namespace Engine
