#pragma once
// The coin panel of the game scene: the balance (a CurrencyDisplay inside it) shown while a run is
// played, and in the title for a player who has played before; hidden once the run is over, when
// the result screen shows the run's coins itself.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class CurrencyPanel : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_panel; // the part shown and hidden

    // Whether the panel shows now, by the run's state and the games played.
    static bool ShouldShow();
    void UpdateDisplay();

    void HandleEvent(const StartGameEvent& p_event);
    void HandleEvent(const GameOverEvent& p_event);

    void Awake() override;
    void Start() override;

    static void Reflect(Engine::TypeBuilder<CurrencyPanel>& t);
};

} // namespace Tavvik
