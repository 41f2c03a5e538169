#pragma once
// The player's best score on a label, as it stands when the label starts.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Text;
}

namespace Tavvik {

class BestScoreDisplay : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_text;

    void Start() override;

    static void Reflect(Engine::TypeBuilder<BestScoreDisplay>& p_type);
};

} // namespace Tavvik
