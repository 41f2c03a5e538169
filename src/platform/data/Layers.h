#pragma once
// Layer names: 32 layers, a few named by default; content/assets/Layers.json may name more:
//   { "layers": { "Bird": 8, "Obstacle": 9 } }   (other keys of that file belong to physics)
#include <string>

namespace Engine {

namespace Layers {
inline constexpr int Count = 32;
// The layer of a name, or -1 when no layer has it.
int NameToLayer(const std::string& p_name);
// The name of a layer, or "" when it has none.
std::string LayerToName(int p_layer);
// Names a layer from code (tests, tools); replaces any earlier name of that layer.
void SetName(int p_layer, const std::string& p_name);
} // namespace Layers

} // namespace Engine
