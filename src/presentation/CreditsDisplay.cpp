/*
 * Builds the credits list once at the start by cloning the cell template for each configured link,
 * placing the clone and handing it its link.
 */
#include "presentation/CreditsDisplay.h"

#include "core/Game.h"
#include "core/GameData.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "presentation/OpenUrl.h"

namespace Tavvik {

void CreditsDisplay::Start() {
    Engine::Transform* root = m_root.Get();
    if (!root || !m_cell)
        return;
    int index = 0;
    for (const UrlLink& link : Game::Data().m_urlLinks) {
        Engine::GameObject* cell = Engine::Instantiate(m_cell, root);
        if (!cell)
            continue;
        // The offset is subtracted from the position the clone comes with: at a spacing of 40, the
        // first three cells are lowered by 0, 40 and 80.
        if (m_spacing != 0.f) {
            if (auto* rect = cell->GetComponent<Engine::RectTransform>())
                rect->anchoredPosition.y -= m_spacing * float(index);
            else
                cell->transform()->SetLocalPosition(
                    cell->transform()->localPosition() +
                    Engine::Vector3{0, -m_spacing * float(index), 0});
        }
        if (auto* url = cell->GetComponentInChildren<OpenUrl>(true))
            url->SetUrls(link);
        // Reached only for cells that were made, so a failed clone leaves no gap in the list.
        ++index;
    }
}

ENGINE_REGISTER(CreditsDisplay)

void CreditsDisplay::Reflect(Engine::TypeBuilder<CreditsDisplay>& p_type) {
    p_type.Field("m_root", &CreditsDisplay::m_root)
        .Field("m_cell", &CreditsDisplay::m_cell)
        .Field("m_spacing", &CreditsDisplay::m_spacing);
}

} // namespace Tavvik
