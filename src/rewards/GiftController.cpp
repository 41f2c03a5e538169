/*
 * Shows the state of the free gift and runs its claim on screen, taking time and amount from
 * GiftSystem. Start and Update refresh the countdown; a controller without an animator may then
 * open the popup, while one with an animator begins on its claim side. Claim asks GiftSystem to
 * pay, then either starts the claim sequence or, when nothing was paid, goes straight to
 * EnableButtons. A watched ad comes back through HandleEvent, which replays the sequence.
 */
#include "rewards/GiftController.h"

#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"
#include "presentation/AudioSystem.h"
#include "presentation/BlurSystem.h"
#include "presentation/GenerateItem.h"
#include "presentation/RewardDisplay.h"
#include "rewards/AdSystem.h"
#include "rewards/GiftSystem.h"

namespace Tavvik {

namespace {
void Show(const Engine::Ref<Engine::GameObject>& p_object, bool p_shown) {
    if (Engine::GameObject* object = p_object.Get())
        object->SetActive(p_shown);
}
} // namespace

void GiftController::Reflect(Engine::TypeBuilder<GiftController>& p_type) {
    p_type.Field("m_text", &GiftController::m_text)
        .Field("m_reminder", &GiftController::m_reminder)
        .Field("m_popup", &GiftController::m_popup)
        .Field("m_animator", &GiftController::m_animator)
        .Field("m_buttonRoot", &GiftController::m_buttonRoot)
        .Field("m_buttonContinue", &GiftController::m_buttonContinue)
        .Field("m_buttonDoubleReward", &GiftController::m_buttonDoubleReward)
        .Field("m_rewardFX", &GiftController::m_rewardFX)
        .Field("m_nextTimer", &GiftController::m_nextTimer)
        .Field("m_rootReward", &GiftController::m_rootReward)
        .Field("m_rootClaim", &GiftController::m_rootClaim)
        .Field("m_openOnStart", &GiftController::m_openOnStart);
    p_type.Method("Claim", &GiftController::Claim)
        .Method("RegisterPush", &GiftController::RegisterPush)
        .Method("OpenPopup", &GiftController::OpenPopup);
}

ENGINE_REGISTER(GiftController)

void GiftController::Start() {
    NotificationSystem::Subscribe(this);
    UpdateDisplay();
    // A controller with an animator is the popup itself. Returning here keeps it from opening
    // another popup, since m_openOnStart is true by default.
    if (m_animator) {
        Show(m_rootClaim, true);
        Show(m_rootReward, false);
        return;
    }
    if (m_openOnStart)
        OpenPopup();
}

void GiftController::Update() {
    UpdateDisplay();
}

void GiftController::UpdateDisplay() {
    const int left = GiftSystem::RemainingTime();
    if (Engine::Text* text = m_text.Get()) {
        text->gameObject()->SetActive(left > 0);
        text->text = GiftSystem::CountdownText(left);
    }
    Show(m_reminder, false);
}

void GiftController::OpenPopup() {
    if (!m_popup || !GiftSystem::IsReady())
        return;
    BlurSystem::BlurScreen(BlurMode::Normal);
    CreatePopup(m_popup);
}

void GiftController::Claim() {
    if (_claimUsed)
        return;
    // Set before the payment, so a second press does nothing. A claim that pays 0 uses it up as
    // well.
    _claimUsed = true;
    const int reward = GiftSystem::Claim();
    if (auto* display = gameObject()->GetComponent<RewardDisplay>())
        display->SetReward(reward);
    if (reward <= 0) {
        // The gift was not ready after all (the clock moved): nothing to celebrate, just the way
        // out and the time left.
        EnableButtons();
        return;
    }
    AudioSystem::PlaySFX("RewardPressed");
    Invoke(&GiftController::PlaySoundPop, SoundPopDelay);
    StartAnimation(ClaimAnimationDelay);
}

void GiftController::StartAnimation(float p_delay) {
    // The second time is 0.75 s after the first: a delay of 1 gives 1 and 1.75.
    RunClaimSequence(p_delay, p_delay + 0.75f);
}

// GiftSystem::Claim has already raised the counter by the time a paid claim gets here: it reads 1
// after the first gift and 2 after the second, which is the first to pass the test.
void GiftController::EnableButtons() {
    // The first gift claimed is never doubled, nor one doubled already.
    const bool doubleOffer =
        !_doubleRewardUsed && AdSystem::IsReadyAdVideo() && Game::User().m_giftCounter > 1;
    Show(m_buttonContinue, true);
    Show(m_buttonRoot, doubleOffer || GiftSystem::RemainingTime() > 0);
    OfferDouble(doubleOffer, AdType::DoubleRewardGift, GiftSystem::LastReward());
    Show(m_nextTimer, GiftSystem::RemainingTime() > 0);
}

void GiftController::HandleEvent(const WatchAdEvent& p_event) {
    // Ads watched for other rewards arrive here too, and so may one for a gift this controller has
    // not claimed or has doubled already; none of these may replay the claim.
    if (p_event.m_type != AdType::DoubleRewardGift || !_claimUsed || _doubleRewardUsed)
        return;
    ReplayClaim();
}

void GiftController::RegisterPush() {
    Game::User().m_localNotificationReminderAsked = true;
    UpdateDisplay();
    Game::SaveUser();
}

} // namespace Tavvik
