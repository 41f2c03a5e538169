/*
 * Runs the timed steps of a reward popup. RunClaimSequence triggers the animation and schedules
 * the sound, the burst, the currency event and the buttons; ReplayClaim restarts the animation and
 * goes back through the popup's own StartAnimation. Nothing here changes the balance: the sequence
 * only presents a payment made elsewhere.
 */
#include "rewards/ClaimSequence.h"

#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "core/UserData.h"
#include "core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"
#include "presentation/AudioSystem.h"
#include "presentation/CurrencyDisplay.h"
#include "presentation/GenerateItem.h"

namespace Tavvik {

namespace {
// An unset or destroyed object is skipped, so a popup may lack any of the buttons.
void Show(const Engine::Ref<Engine::GameObject>& p_object, bool p_shown) {
    if (Engine::GameObject* object = p_object.Get())
        object->SetActive(p_shown);
}
} // namespace

Engine::GameObject* ClaimSequence::CreatePopup(const Engine::TemplateRef& p_popup) {
    if (!p_popup)
        return nullptr;
    // Published before the copy exists, so receivers cannot find the popup yet, and sent even when
    // instantiating it then yields nothing.
    NotificationSystem::Publish(PopupDisplayEvent());
    Engine::GameObject* popup = Engine::Instantiate(p_popup);
    if (!popup)
        return nullptr;
    if (auto* display = popup->GetComponentInChildren<CurrencyDisplay>(true))
        if (Engine::Text* text = display->m_text.Get())
            text->SetText(Utils::FormatNumber(Game::User().m_currency));
    return popup;
}

void ClaimSequence::RunClaimSequence(float p_delay, float p_soundDelay) {
    Engine::Animator* animator = m_animator.Get();
    if (!animator)
        return;
    animator->SetTrigger("Claim");
    Show(m_buttonContinue, false);
    Show(m_buttonRoot, false);
    Invoke(&ClaimSequence::PlaySound, p_soundDelay);
    Invoke(&ClaimSequence::GenerateReward, p_delay);
    // With a p_delay of 0.25 the burst comes at 0.25 s, and the currency event and the buttons at
    // 2 s.
    Invoke(&ClaimSequence::SendNotification, p_delay + ButtonsDelay);
    Invoke(&ClaimSequence::EnableButtons, p_delay + ButtonsDelay);
}

void ClaimSequence::ReplayClaim() {
    // Set first, so that the popup's StartAnimation and EnableButtons already see the double as
    // used.
    _doubleRewardUsed = true;
    Engine::Animator* animator = m_animator.Get();
    if (!animator)
        return;
    animator->Play("Claim", 0, 0.25f);
    Invoke(&ClaimSequence::PlaySoundPop, 0.1f);
    StartAnimation(0.f);
}

void ClaimSequence::OfferDouble(bool p_offer, AdType p_type, int p_amount) {
    Show(m_buttonDoubleReward, p_offer);
    // Asks for the state in the hierarchy: a button switched on under a hidden parent is not
    // visible and is not announced.
    if (Engine::GameObject* button = m_buttonDoubleReward.Get();
        button && button->activeInHierarchy())
        NotificationSystem::Publish(DisplayAdEvent(p_type, p_amount));
}

void ClaimSequence::PlaySound() {
    AudioSystem::PlaySFX("Reward");
}

void ClaimSequence::PlaySoundPop() {
    AudioSystem::PlaySFX("RewardPop");
}

void ClaimSequence::GenerateReward() {
    if (GenerateItem* burst = m_rewardFX.Get())
        burst->Generate();
}

void ClaimSequence::SendNotification() {
    NotificationSystem::Publish(CurrencyUpdateEvent());
}

} // namespace Tavvik
