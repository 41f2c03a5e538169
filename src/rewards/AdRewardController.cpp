/*
 * Serves two screens with one component, told apart by whether m_animator is set. On the card,
 * Watch asks AdSystem for a video, and a completed result naming this object claims the reward and
 * opens the popup. In the popup, Start plays the claim animation and schedules the steps that end
 * with the continue button.
 */
#include "rewards/AdRewardController.h"

#include "core/Game.h"
#include "core/LanguageManager.h"
#include "core/NotificationSystem.h"
#include "core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"
#include "presentation/AudioSystem.h"
#include "presentation/CurrencyDisplay.h"
#include "presentation/GenerateItem.h"
#include "presentation/RewardDisplay.h"
#include "rewards/AdRewardSystem.h"
#include "rewards/AdSystem.h"
#include "rewards/ClaimSequence.h"

namespace Tavvik {

void AdRewardController::Awake() {
    NotificationSystem::Subscribe(this);
    UpdateDisplay();
}

void AdRewardController::Start() {
    UpdateDisplay();
    StartAnimation();
}

void AdRewardController::UpdateDisplay() {
    if (Engine::Text* label = m_label.Get())
        label->SetText(LanguageManager::GetStringForKey("info.morecurrency"));
}

void AdRewardController::HandleEvent(const GameOverEvent&) {
    UpdateDisplay();
}

void AdRewardController::StartAnimation() {
    Engine::Animator* animator = m_animator.Get();
    // The card has no animator and stops here, so its button is never hidden and no reward sound
    // plays.
    if (!animator)
        return;
    // Enters the state a quarter of the way in. Counted from this call, the burst comes at once,
    // the sound at 0.75 s, and the currency event and the continue button at 1.75 s.
    animator->Play("Claim", 0, 0.25f);
    if (Engine::GameObject* button = m_buttonContinue.Get())
        button->SetActive(false);
    Invoke(&AdRewardController::PlaySound, 0.75f);
    if (GenerateItem* fx = m_rewardFX.Get())
        fx->Generate();
    Invoke(&AdRewardController::SendNotification, 1.75f);
    Invoke(&AdRewardController::EnableButtons, 1.75f);
}

void AdRewardController::PlaySound() {
    AudioSystem::PlaySFX("Reward");
}

void AdRewardController::SendNotification() {
    // Pays nothing: Claim has already added the coins, and this event only announces the change to
    // its subscribers.
    NotificationSystem::Publish(CurrencyUpdateEvent{});
}

void AdRewardController::EnableButtons() {
    if (Engine::GameObject* button = m_buttonContinue.Get())
        button->SetActive(true);
}

void AdRewardController::Watch() {
    AdSystem::DisplayAdVideo(this);
}

void AdRewardController::HandleEvent(const VideoAdCompleteEvent& p_event) {
    // Skipped, failed, or another screen's video: nothing to pay here.
    if (p_event.m_sender != this || !p_event.m_complete)
        return;
    // The payment comes before the popup, so the player has the coins even when no popup can be
    // made. The amount is kept because Claim removes it from the stack.
    const int reward = AdRewardSystem::Claim();
    NotificationSystem::Publish(WatchAdEvent(AdType::Currency, 0));
    Engine::GameObject* popup = ClaimSequence::CreatePopup(m_popup);
    if (!popup)
        return;
    // A popup without a RewardDisplay still opens, just without the amount being set.
    if (auto* display = popup->GetComponentInChildren<RewardDisplay>(true))
        display->SetReward(reward);
}

void AdRewardController::Reflect(Engine::TypeBuilder<AdRewardController>& p_type) {
    p_type.Field("m_label", &AdRewardController::m_label)
        .Field("m_popup", &AdRewardController::m_popup)
        .Field("m_animator", &AdRewardController::m_animator)
        .Field("m_buttonContinue", &AdRewardController::m_buttonContinue)
        .Field("m_rewardFX", &AdRewardController::m_rewardFX);
    p_type.Method("Watch", &AdRewardController::Watch);
}

ENGINE_REGISTER(AdRewardController)

} // namespace Tavvik
