#pragma once
// The credits list: one link cell per web link of the configuration, in list order, under a
// parent node. Cells go one below the other, m_spacing canvas units apart (0 leaves them where
// the cell's template puts them).
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class CreditsDisplay : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> m_root;
    Engine::TemplateRef m_cell;
    float m_spacing = 0.f;

    void Start() override;

    static void Reflect(Engine::TypeBuilder<CreditsDisplay>& p_type);
};

} // namespace Tavvik
