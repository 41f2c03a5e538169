#pragma once
// The developer panel: wipe the player's record, add coins, open the minigame. The panel starts
// hidden and nothing in the game shows it; a developer switches it on in the scene.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class ResetData : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_adminPanel;

    static constexpr int CurrencyGift = 5000;

    void AdminPanel() {}
    void Reset();
    void AddCurrency();
    void Minigame();

    void Awake() override;

    static void Reflect(Engine::TypeBuilder<ResetData>& p_type);
};

} // namespace Tavvik
