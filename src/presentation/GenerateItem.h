#pragma once
// A burst of interface items (coins flying out of a reward): each Generate() makes m_number new
// items around an origin, five at a time, a tenth of a second apart.
#include <cstdint>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Coroutine.h"
#include "platform/ui/RectTransform.h"

namespace Tavvik {

class GenerateItem : public Engine::Component {
public:
    static constexpr int BatchSize = 5;
    static constexpr float BatchInterval = 0.1f;

    Engine::TemplateRef m_item;                     // one item of the burst
    Engine::Ref<Engine::Transform> m_parent;        // where the items go
    Engine::Ref<Engine::RectTransform> m_transform; // the burst's origin
    float m_radius = 0.f;                           // interface units
    std::int32_t m_number = 0;                      // items per burst

    // Starts one burst; each call starts another, independent one.
    void Generate();

    static void Reflect(Engine::TypeBuilder<GenerateItem>& t);

private:
    Engine::Routine Burst();
};

} // namespace Tavvik
