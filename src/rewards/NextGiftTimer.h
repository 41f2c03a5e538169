#pragma once
// A plain countdown label to the next gift; the ready text once the gift can be claimed.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Text;
}

namespace Tavvik {

class NextGiftTimer : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_text;

    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<NextGiftTimer>& p_type);

private:
    void UpdateDisplay();
};

} // namespace Tavvik
