#pragma once
// The game-over screen's information card: one of six (the mission, a share of the score, the
// hook game, a promoted skin, the gift reminder, a video for coins), chosen once when the screen
// comes. Afterwards only the hook game's card is looked at again: it takes the stack over while
// the player can afford the game, unless a reached mission holds it.
#include "core/Events.h"
#include "missions/InfoChoice.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class AdRewardController;
class ButtonBlink;
class GiftController;
class MissionController;
class Promote;
class ScreenshotController;

class InfoStack : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_minigameController; // the hook game's card, when there is one
    Engine::Ref<GiftController> m_giftController;
    Engine::Ref<MissionController> m_missionController;
    Engine::Ref<AdRewardController> m_adRewardController;
    Engine::Ref<Promote> m_promote;
    Engine::Ref<ScreenshotController> m_shareScreenshot;
    Engine::Ref<ButtonBlink> m_shareButton;

    // The hook game's entry fee.
    static constexpr int MinigamePrice = 500;
    // The most a player may lack for the coin video to be offered.
    static constexpr int NearlyAffordable = 150;

    InfoCard chosen() const { return _chosen; }
    // The hook game's card has this screen.
    bool minigameShown() const { return _minigameShown; }

    // Whether the player can play the hook game now: a skin still to win there, and the fee.
    static bool MinigameAffordable();
    // After a hook game's card was shown, it comes back only on its turn (a new process: false).
    static inline bool Skip = false;

    void UpdateDisplay();

    void HandleEvent(const WatchAdEvent& p_event);
    void HandleEvent(const MissionUpdateEvent& p_event);
    void HandleEvent(const CurrencyUpdateEvent& p_event);
    void HandleEvent(const PopupHideEvent& p_event);

    void Start() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<InfoStack>& p_type);

private:
    InfoFacts Facts() const;

    InfoCard _chosen = InfoCard::None;
    bool _minigameShown = false;
    bool _minigameDisplayed = false;
};

} // namespace Tavvik
