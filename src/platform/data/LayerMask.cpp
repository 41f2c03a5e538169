#include "platform/data/LayerMask.h"

#include "platform/data/Layers.h"

namespace Engine {

int LayerMask::GetMask(std::initializer_list<std::string> p_names) {
    int mask = 0;
    for (const auto& name : p_names)
        if (int layer = Layers::NameToLayer(name); layer >= 0)
            mask |= 1 << layer;
    return mask;
}

void DataKind<LayerMask>::Read(const Json& j, LayerMask& v, LoadContext& c) {
    const char* expected = "expected a layer mask: a number, \"Everything\", \"Nothing\", a layer "
                           "name or a list of names";
    auto layerBit = [&](const Json& p_name) {
        if (!p_name.is_string())
            c.Fail(expected);
        const std::string& name = p_name.get_ref<const std::string&>();
        int layer = Layers::NameToLayer(name);
        if (layer < 0)
            c.Fail("expected a layer name; no layer is called \"" + name + "\"");
        return 1 << layer;
    };
    if (j.is_number_integer()) {
        v.value = j.get<int>();
    } else if (j.is_string() && j.get_ref<const std::string&>() == "Everything") {
        v.value = LayerMask::Everything;
    } else if (j.is_string() && j.get_ref<const std::string&>() == "Nothing") {
        v.value = LayerMask::Nothing;
    } else if (j.is_string()) {
        v.value = layerBit(j);
    } else if (j.is_array()) {
        int mask = 0;
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Segment s(c, std::to_string(i));
            mask |= layerBit(j[i]);
        }
        v.value = mask;
    } else {
        c.Fail(expected);
    }
}

} // namespace Engine
