#pragma once
// The player's coin balance, in groups of three digits; it follows every change of the balance
// and plays its "ScoreUp" state when the balance changes.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animator;
class Text;
} // namespace Engine

namespace Tavvik {

class CurrencyDisplay : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> m_animator;
    Engine::Ref<Engine::Text> m_text;
    bool m_disableInit = false; // leave the text alone at the start (its owner fills it)

    void UpdateDisplay();
    void HandleEvent(const CurrencyUpdateEvent& p_event);

    void Start() override;

    static void Reflect(Engine::TypeBuilder<CurrencyDisplay>& p_type);
};

} // namespace Tavvik
