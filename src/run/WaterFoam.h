#pragma once
// Foam where an object stands in the water: the water's surface draws a soft collar round it, so a
// stack rising from the sea meets the water with a wash instead of a straight cut.
#include <vector>

#include "platform/data/Data.h"
#include "platform/runtime/Runtime.h"

namespace Tavvik {

class WaterFoam : public Engine::Component {
public:
    // The width of what stands in the water, in world units.
    float m_width = 0.8f;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Every active and enabled foam, in the order they became so.
    static const std::vector<WaterFoam*>& all();

    static void Reflect(Engine::TypeBuilder<WaterFoam>& t) {
        t.Field("m_width", &WaterFoam::m_width);
    }

private:
    bool _registered = false;
};

} // namespace Tavvik
