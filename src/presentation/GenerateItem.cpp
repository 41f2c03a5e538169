/*
 * Runs each burst as a coroutine that waits for the parent to be shown, then clones items in
 * batches at random points around the origin. The fields are read as the burst goes on, so
 * changing them also affects bursts already running.
 */
#include "presentation/GenerateItem.h"

#include "platform/data/Instantiate.h"
#include "platform/math/Random.h"

namespace Tavvik {

ENGINE_REGISTER(GenerateItem)

void GenerateItem::Reflect(Engine::TypeBuilder<GenerateItem>& t) {
    t.Field("m_item", &GenerateItem::m_item)
        .Field("m_parent", &GenerateItem::m_parent)
        .Field("m_transform", &GenerateItem::m_transform)
        .Field("m_radius", &GenerateItem::m_radius)
        .Field("m_number", &GenerateItem::m_number);
    t.Method("Generate", &GenerateItem::Generate);
}

void GenerateItem::Generate() {
    StartCoroutine(Burst());
}

Engine::Routine GenerateItem::Burst() {
    using namespace Engine;
    // Remembered up front, because later an empty m_parent could mean either that none was set or
    // that it has been destroyed.
    const bool hasParent = static_cast<bool>(m_parent);
    if (hasParent) {
        // Wait for the screen that holds the items to show; a screen that goes away ends the burst.
        Ref<Transform> parent = m_parent;
        // A named awaiter: GCC 12 destroys a temporary holding a std::function twice here.
        WaitUntil shown{[parent] { return !parent || parent->gameObject()->activeInHierarchy(); }};
        co_await shown;
        if (!parent)
            co_return;
    }
    for (std::int32_t i = 0; i < m_number; ++i) {
        // The wait comes before each batch, the first included: 12 items wait at i = 0, 5 and 10
        // and appear as 5, 5 and 2.
        if (i % BatchSize == 0)
            co_await WaitForSeconds{BatchInterval};
        // The parent may have been destroyed during the wait.
        if (hasParent && !m_parent)
            co_return;
        GameObject* item = Instantiate(m_item, m_parent.Get());
        if (!item)
            continue;
        Vector2 origin = m_transform ? m_transform->anchoredPosition : Vector2{};
        Vector2 at = origin + Random::insideUnitCircle() * m_radius;
        if (RectTransform* rect = item->GetComponent<RectTransform>())
            rect->anchoredPosition = at;
        else
            item->transform()->SetLocalPosition({at.x, at.y, item->transform()->localPosition().z});
    }
}

} // namespace Tavvik
