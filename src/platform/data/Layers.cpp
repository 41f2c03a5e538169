#include "platform/data/Layers.h"

#include <array>

#include "platform/data/Resources.h"

namespace Engine {

namespace {

struct Table {
    std::array<std::string, Layers::Count> names;
    unsigned generation = 0;
};

Table& Loaded() {
    static Table table;
    if (table.generation == Resources::Generation())
        return table;
    // A broken Layers.json throws before the table is marked loaded, so it is reported every time.
    table.names = {};
    const std::pair<int, const char*> defaults[] = {
        {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"},      {5, "UI"},
        {8, "Bird"},    {9, "Obstacle"},      {10, "Collectable"},   {11, "Background"}};
    for (auto [layer, name] : defaults)
        table.names[layer] = name;
    const std::string file = Resources::AssetFile("Layers");
    if (!Resources::Exists(file)) {
        table.generation = Resources::Generation();
        return table;
    }
    const Json& json = Resources::LoadJson(file);
    LoadContext ctx(file);
    if (!json.is_object())
        ctx.Fail("expected an object with \"layers\": {\"Name\": number, ...}");
    auto it = json.find("layers");
    if (it == json.end()) {
        table.generation = Resources::Generation();
        return table;
    }
    LoadContext::Segment seg(ctx, "layers");
    if (!it->is_object())
        ctx.Fail("expected an object of layer names and numbers, such as {\"Bird\": 8}");
    for (const auto& [name, value] : it->items()) {
        LoadContext::Segment key(ctx, name);
        if (!value.is_number_integer() || value.get<long long>() < 0 ||
            value.get<long long>() >= Layers::Count)
            ctx.Fail("expected a layer number from 0 to 31");
        if (name.empty())
            ctx.Fail("expected a non-empty layer name");
        int layer = value.get<int>();
        for (auto& other : table.names)
            if (other == name)
                other.clear();
        table.names[static_cast<size_t>(layer)] = name;
    }
    table.generation = Resources::Generation();
    return table;
}

} // namespace

int Layers::NameToLayer(const std::string& p_name) {
    const Table& t = Loaded();
    for (int i = 0; i < Count; ++i)
        if (!p_name.empty() && t.names[static_cast<size_t>(i)] == p_name)
            return i;
    return -1;
}

std::string Layers::LayerToName(int p_layer) {
    if (p_layer < 0 || p_layer >= Count)
        return "";
    return Loaded().names[static_cast<size_t>(p_layer)];
}

void Layers::SetName(int p_layer, const std::string& p_name) {
    if (p_layer < 0 || p_layer >= Count)
        return;
    Table& t = Loaded();
    for (auto& other : t.names)
        if (other == p_name)
            other.clear();
    t.names[static_cast<size_t>(p_layer)] = p_name;
}

} // namespace Engine
