/*
 * Gathers the player's state into InfoFacts, has InfoChoice pick a card from it in Start, and
 * switches the cards on or off to match. Start keeps the pick in _chosen for the life of the
 * screen; mission, currency and popup events then rerun UpdateDisplay, which decides afresh
 * whether the hook game's card covers it. The static Skip carries over from one screen to the next
 * that the hook game has had its showing.
 */
#include "missions/InfoStack.h"

#include "core/Game.h"
#include "core/GameData.h"
#include "core/Mission.h"
#include "core/NotificationSystem.h"
#include "core/SkinSetting.h"
#include "missions/MissionController.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SessionReset.h"
#include "presentation/ButtonBlink.h"
#include "presentation/ScreenshotController.h"
#include "rewards/AdRewardController.h"
#include "rewards/AdSystem.h"
#include "rewards/GiftController.h"
#include "rewards/GiftSystem.h"
#include "skins/Promote.h"

namespace Tavvik {

namespace {
void Show(Engine::Component* p_card, bool p_shown) {
    if (p_card)
        p_card->gameObject()->SetActive(p_shown);
}
} // namespace

bool InfoStack::MinigameAffordable() {
    const UserData& user = Game::User();
    if (user.m_currency < MinigamePrice)
        return false;
    // One unowned skin of the hook game is enough; once all of them are owned, no amount of coins
    // makes the game count as affordable.
    for (const SkinSetting& skin : Game::Data().m_skins)
        if (skin.m_availability == Availability::MiniGame && !skin.IsOwnedBy(user))
            return true;
    return false;
}

InfoFacts InfoStack::Facts() const {
    const UserData& user = Game::User();
    InfoFacts facts;
    const Mission* mission = user.MissionCurrent();
    facts.missionReached = mission && mission->Success();
    // With the fee at 500, a player holding 350 lacks 150 and is near enough, one holding 349
    // lacks 151 and is not, and one holding 500 lacks nothing and needs no video.
    const int lacking = MinigamePrice - user.m_currency;
    facts.nearlyAffordable = lacking >= 1 && lacking <= NearlyAffordable;
    facts.videoReady = AdSystem::IsReadyAdVideo();
    facts.minigameAffordable = MinigameAffordable();
    // No mission, or one without a target, gained nothing in the last run.
    facts.progressMiddling = mission && InfoChoice::Middling(InfoChoice::Gained(
                                            mission->m_progression, mission->m_progressionPrevious,
                                            float(mission->GoalValue())));
    facts.promoteSkin = Promote::HasPromoteSkin() && Promote::PromoteSkinAvailable();
    facts.minigameCount = user.m_minigameCount;
    facts.giftCounter = user.m_giftCounter;
    facts.reminderAsked = user.m_localNotificationReminderAsked;
    facts.giftRemaining = GiftSystem::RemainingTime();
    // The card alone is not enough: without a current mission it would have nothing to show, so
    // its turn passes to the next slot.
    facts.hasMission = m_missionController && mission;
    facts.hasAdReward = bool(m_adRewardController);
    facts.hasShare = bool(m_shareScreenshot);
    facts.hasMinigame = bool(m_minigameController);
    facts.hasPromote = bool(m_promote);
    facts.hasGift = bool(m_giftController);
    return facts;
}

void InfoStack::Start() {
    // Choose advances counters shared by all screens, so it runs here once and not in
    // UpdateDisplay, where each refresh would use up a turn.
    _chosen = InfoChoice::Choose(Facts());
    if (_chosen == InfoCard::AdReward)
        NotificationSystem::Publish(DisplayAdEvent(AdType::Currency, 0));
    // Subscribed after the choice, so no event can refresh the stack while _chosen is still None.
    NotificationSystem::Subscribe(this);
    UpdateDisplay();
}

// Skip is set when the screen goes, not when the card appears, so the hook game keeps the stack
// for the rest of the screen that first showed it.
void InfoStack::OnDestroy() {
    if (_minigameDisplayed)
        Skip = true;
}

void InfoStack::UpdateDisplay() {
    if (GiftController* gift = m_giftController.Get())
        gift->UpdateDisplay();
    if (MissionController* mission = m_missionController.Get())
        mission->UpdateDisplay();
    if (AdRewardController* video = m_adRewardController.Get())
        video->UpdateDisplay();
    if (ScreenshotController* share = m_shareScreenshot.Get())
        share->UpdateDisplay();

    // The hook game takes the stack over while the player can afford it.
    bool minigame = m_minigameController && MinigameAffordable();
    // Falling below the fee, or winning the last skin, ends the skipping: the next time the game
    // is affordable its card may take over again.
    if (!MinigameAffordable())
        Skip = false;
    if (_chosen == InfoCard::Mission) {
        const Mission* mission = Game::User().MissionCurrent();
        minigame = minigame && !(mission && mission->Success()); // a reached mission keeps its card
    }
    // The hook game has had its showing on an earlier screen, so now it needs its own turn in the
    // rotation as well as the fee.
    if (Skip)
        minigame = minigame && _chosen == InfoCard::Minigame;

    if (Engine::GameObject* card = m_minigameController.Get())
        card->SetActive(minigame);
    // Each card needs its own value of _chosen and no hook game, so at most one of these is
    // switched on.
    Show(m_giftController.Get(), !minigame && _chosen == InfoCard::Gift);
    Show(m_missionController.Get(), !minigame && _chosen == InfoCard::Mission);
    Show(m_adRewardController.Get(), !minigame && _chosen == InfoCard::AdReward);
    Show(m_promote.Get(), !minigame && _chosen == InfoCard::Promote);
    const bool share = !minigame && _chosen == InfoCard::Share;
    if (ScreenshotController* controller = m_shareScreenshot.Get()) {
        // A share card the player opened from the share button stays until closed.
        if (share || controller->state() == PreviewState::Hide)
            controller->gameObject()->SetActive(share);
        controller->DisableHide(share);
    }
    if (ButtonBlink* button = m_shareButton.Get())
        button->SetEnable(share);
    _minigameShown = minigame;
    // Not cleared when the card goes away again, unlike _minigameShown: a card hidden after the
    // fee was spent still counts in OnDestroy.
    if (minigame)
        _minigameDisplayed = true;
}

void InfoStack::HandleEvent(const WatchAdEvent& p_event) {
    // Choose offers the video on even counts. An offer at 0 moves the count to 1, which would pass
    // over the next chance; back at 0, that chance offers again.
    if (p_event.m_type == AdType::Currency)
        InfoChoice::CurrencyVideoWatched();
}

void InfoStack::HandleEvent(const MissionUpdateEvent&) {
    UpdateDisplay();
}
// Coins gained or spent can cross the fee in either direction, so the hook game's claim to the
// stack is checked again; _chosen stays as it was.
void InfoStack::HandleEvent(const CurrencyUpdateEvent&) {
    UpdateDisplay();
}
void InfoStack::HandleEvent(const PopupHideEvent&) {
    UpdateDisplay();
}

void InfoStack::Reflect(Engine::TypeBuilder<InfoStack>& p_type) {
    p_type.Field("m_minigameController", &InfoStack::m_minigameController)
        .Field("m_giftController", &InfoStack::m_giftController)
        .Field("m_missionController", &InfoStack::m_missionController)
        .Field("m_adRewardController", &InfoStack::m_adRewardController)
        .Field("m_promote", &InfoStack::m_promote)
        .Field("m_shareScreenshot", &InfoStack::m_shareScreenshot)
        .Field("m_shareButton", &InfoStack::m_shareButton);
}

ENGINE_REGISTER(InfoStack)

// A new session has shown no hook game card yet.
ENGINE_SESSION_RESET(InfoStackSkip) {
    InfoStack::Skip = false;
}

} // namespace Tavvik
