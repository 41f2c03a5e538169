/*
 * Redraws the number of filled slots on every enable and brings the slots in line with it. Slots
 * before that number receive a random pooled piece if they are empty, and later ones give their
 * single piece back. Pieces left from an earlier spawn are kept where they still fit, so only the
 * difference goes through the pool.
 */
#include "run/ObstacleGroup.h"

#include <algorithm>

#include "platform/data/ObjectPool.h"
#include "platform/math/Random.h"

namespace Tavvik {

ENGINE_REGISTER(ObstacleGroup)

void ObstacleGroup::Reflect(Engine::TypeBuilder<ObstacleGroup>& t) {
    t.Field("m_children", &ObstacleGroup::m_children)
        .Field("m_positions", &ObstacleGroup::m_positions);
}

void ObstacleGroup::Awake() {
    _transform.Reset(transform());
}

void ObstacleGroup::OnEnable() {
    using Engine::Random;
    if (!_transform)
        _transform.Reset(transform());
    _transform->SetRotation(0.f);

    const int slots = static_cast<int>(m_positions.size());
    // The upper end is exclusive: four slots draw 2, 3 or 4. The cap keeps a lone slot from
    // counting as two.
    const int n = std::min(slots, Random::Range(2, slots + 1));
    for (int i = 0; i < slots; ++i) {
        Engine::Transform* slot = m_positions[static_cast<size_t>(i)].Get();
        if (!slot)
            continue;
        if (i < n && slot->childCount() == 0) {
            if (m_children.empty())
                continue;
            const Engine::TemplateRef& piece = m_children[static_cast<size_t>(
                Random::Range(0, static_cast<int>(m_children.size())))];
            Engine::GameObject* copy = Engine::ObjectPool::Spawn(piece, slot->position());
            if (!copy)
                continue;
            copy->transform()->SetParent(slot, true);
            // Zeroed after parenting, so the piece sits exactly on its slot whatever offset it had
            // before.
            copy->transform()->SetLocalPosition({0, 0, 0});
            copy->transform()->SetRotation(0.f);
        } else if (i >= n && slot->childCount() == 1) {
            Engine::ObjectPool::Release(slot->GetChild(0)->gameObject());
        }
    }
}

} // namespace Tavvik
