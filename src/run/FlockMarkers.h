#pragma once
// Birds of the flock that have flown above the view are not lost: each gets a small arrow at the
// top edge of the view, right above where it flies, until it comes back into sight.
#include <memory>
#include <vector>

#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Sprite;
} // namespace Engine

namespace Tavvik {

class FlockMarkers : public Engine::Component {
public:
    std::shared_ptr<Engine::Sprite> m_arrow;    // points up
    std::shared_ptr<Engine::Sprite> m_backdrop; // behind the arrow, tinted by m_backdropColor
    Engine::Color m_backdropColor{0.08f, 0.1f, 0.2f, 0.55f};
    float m_size = 0.45f; // world units across
    float m_margin =
        1.3f; // from the top edge of the view to the marker's centre (below the panels)
    int m_sortingOrder = 90;

    // Markers showing now (for tests and the autopilot's view of the screen).
    int ShownCount() const;
    // The world position of the i-th marker shown.
    Engine::Vector3 MarkerPosition(int p_index) const;

    void LateUpdate() override;

    static void Reflect(Engine::TypeBuilder<FlockMarkers>& t);

private:
    Engine::GameObject* Marker(size_t p_index);
    std::vector<Engine::Ref<Engine::GameObject>> _markers;
    int _shown = 0;
};

} // namespace Tavvik
