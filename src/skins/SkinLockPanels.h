#pragma once
// What the collection's big card and the promotion panel share: the panels that say how a skin
// not owned yet is won (a web link, a promoted game, coins, with the price and the buy button), and
// buying it with coins. A bought skin waits in the menu's queue for its popup; a second tap before
// then takes nothing.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class GameObject;
class Text;
} // namespace Engine

namespace Tavvik {

class ButtonDisplay;
class SkinSetting;

class SkinLockPanels : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_lockedFacebook;
    Engine::Ref<Engine::GameObject> m_lockedGame;
    Engine::Ref<Engine::GameObject> m_lockedPayCurrency;
    Engine::Ref<ButtonDisplay> m_buttonPayCurrency;
    Engine::Ref<Engine::Text> m_lockedCurrencyPrice;

    // Whether a skin has been paid for or won and waits for its popup in the menu.
    static bool IsPending(int p_id);
    // Puts a skin in the menu's queue once.
    static void Queue(int p_id);
    // Buys p_skin with coins when it is not owned, not waiting already and affordable: the coins
    // go, the skin is queued, the purchase is announced (the app root writes it at once) and the
    // game scene loads to present it. False when nothing was bought.
    static bool BuyWithCurrency(const SkinSetting* p_skin);

protected:
    // Shows the panel of p_skin's way to be won while p_locked (none without a skin), the price,
    // and the buy button enabled while the player can pay and the skin is not waiting already.
    void ShowLockPanels(const SkinSetting* p_skin, bool p_locked);
};

} // namespace Tavvik
