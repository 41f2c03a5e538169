#pragma once
// The promotion panel of the game-over screen: one skin the player does not own, put forward with
// the way to get it (a web link, or coins). Successive promotions alternate between rare minigame
// skins, won in the hook game, and the skins this panel can unlock itself.
#include <vector>

#include "platform/data/Data.h"
#include "platform/runtime/Coroutine.h"
#include "skins/SkinLockPanels.h"

namespace Engine {
class Image;
class Text;
} // namespace Engine

namespace Tavvik {

class ButtonDisplay;
class SkinSetting;
class SkinSettingDisplay;

class Promote : public SkinLockPanels {
public:
    Engine::Ref<SkinSettingDisplay> m_display;
    Engine::Ref<Engine::GameObject> m_lockedRootPay;
    Engine::Ref<Engine::GameObject> m_infoDownloadGame;
    Engine::Ref<Engine::GameObject> m_infoRateGame;
    Engine::Ref<Engine::GameObject> m_infoFacebook;
    Engine::Ref<Engine::GameObject> m_doubleMinigame;
    Engine::Ref<Engine::GameObject> m_doubleCurrency;
    Engine::Ref<Engine::Image> m_iconGame;

    static constexpr float UnlockDelay = 0.5f;

    // Some catalogue skin is not owned, not special and not common.
    static bool HasPromoteSkin();
    // Whether PromoteSkin would find a skin (it can find none while HasPromoteSkin holds, when the
    // only candidates are minigame skins above rare); asks without taking a turn.
    static bool PromoteSkinAvailable();
    // The skin to promote now, or nullptr; each call takes the next turn of the alternation.
    static const SkinSetting* PromoteSkin();
    // The alternation counter (tests start a new process with 0).
    static int LoopPromote() { return _loopPromote; }
    static void ResetLoop() { _loopPromote = 0; }

    // The link panels' button: opens the skin's page and, half a second later, unlocks it.
    void Unlock();
    // The coin panel's button.
    void PayCurrency();

    const SkinSetting* Setting() const { return _setting; }

    void Start() override;

    static void Reflect(Engine::TypeBuilder<Promote>& p_type);

private:
    Engine::Routine UnlockLater(int p_id);

    const SkinSetting* _setting = nullptr;
    static inline int _loopPromote = 0;
};

} // namespace Tavvik
