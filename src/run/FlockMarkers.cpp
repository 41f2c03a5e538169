/*
 * Rebuilds the set of shown markers every late frame from the birds' current positions. Markers
 * are created on demand, kept in a list and reused by slot, so a marker belongs to a place in the
 * list and not to a certain bird. The first _shown slots are the visible ones, which is what the
 * two query methods rely on.
 */
#include "run/FlockMarkers.h"

#include <algorithm>

#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "run/Bird.h"
#include "run/CameraFocus.h"
#include "run/GameController.h"
#include "run/GameplayController.h"

namespace Tavvik {

using Engine::Vector3;

int FlockMarkers::ShownCount() const {
    return _shown;
}

Vector3 FlockMarkers::MarkerPosition(int p_index) const {
    if (p_index < 0 || p_index >= _shown)
        return {};
    const Engine::GameObject* marker = _markers[static_cast<size_t>(p_index)].Get();
    return marker ? marker->transform()->position() : Vector3{};
}

// Grows the list until the slot exists, then returns what its reference holds, which callers must
// check for null. Art, colour, size and sorting order are read only at creation, so later changes
// to those fields do not reach markers already made.
Engine::GameObject* FlockMarkers::Marker(size_t p_index) {
    while (_markers.size() <= p_index) {
        Engine::GameObject* marker = Engine::GameObject::Create("Marker", transform());
        marker->layer = gameObject()->layer;
        auto* back = marker->AddComponent<Engine::SpriteRenderer>();
        back->sprite = m_backdrop;
        back->color = m_backdropColor;
        back->sortingOrder = m_sortingOrder;
        Engine::GameObject* arrow = Engine::GameObject::Create("Arrow", marker->transform());
        arrow->layer = gameObject()->layer;
        arrow->transform()->SetLocalEulerAngles({0.f, 0.f, 90.f});
        auto* front = arrow->AddComponent<Engine::SpriteRenderer>();
        front->sprite = m_arrow;
        front->sortingOrder = m_sortingOrder + 1;
        // Sized from the pictures so that any art fits the same spot.
        float across = 1.f;
        if (m_backdrop)
            across = std::max(m_backdrop->localBounds().width, m_backdrop->localBounds().height);
        else if (m_arrow)
            across = std::max(m_arrow->localBounds().width, m_arrow->localBounds().height);
        // The larger side decides: a backdrop 1.5 units wide and 1 high with m_size 0.45 gets
        // scale 0.3. The arrow is a child and shrinks along with it.
        const float scale = across > 0.f ? m_size / across : 1.f;
        marker->transform()->SetLocalScale({scale, scale, 1.f});
        marker->SetActive(false);
        _markers.emplace_back(marker);
    }
    return _markers[p_index].Get();
}

void FlockMarkers::LateUpdate() {
    int shown = 0;
    const auto* birds = GameplayController::Birds();
    const Engine::Rect view = CameraFocus::MainViewRect();
    // When any of these fails, shown stays 0 and the loop at the end hides every marker.
    if (birds && GameController::IsStarted() && view.height > 0.f) {
        for (const Engine::Ref<Bird>& ref : *birds) {
            const Bird* bird = ref.Get();
            if (!bird)
                continue;
            const Vector3 p = bird->transform()->position();
            if (p.y <= view.yMax())
                continue;
            Engine::GameObject* marker = Marker(static_cast<size_t>(shown));
            if (!marker)
                break;
            marker->SetActive(true);
            marker->transform()->SetPosition({p.x, view.yMax() - m_margin, p.z});
            ++shown;
        }
    }
    // Slots past the last one used may still be showing from an earlier frame: with five then and
    // three now, slots 3 and 4 are switched off.
    for (size_t i = static_cast<size_t>(shown); i < _markers.size(); ++i)
        if (Engine::GameObject* marker = _markers[i].Get())
            marker->SetActive(false);
    _shown = shown;
}

void FlockMarkers::Reflect(Engine::TypeBuilder<FlockMarkers>& t) {
    t.Field("m_arrow", &FlockMarkers::m_arrow)
        .Field("m_backdrop", &FlockMarkers::m_backdrop)
        .Field("m_backdropColor", &FlockMarkers::m_backdropColor)
        .Field("m_size", &FlockMarkers::m_size)
        .Field("m_margin", &FlockMarkers::m_margin)
        .Field("m_sortingOrder", &FlockMarkers::m_sortingOrder);
}

ENGINE_REGISTER(FlockMarkers)

} // namespace Tavvik
