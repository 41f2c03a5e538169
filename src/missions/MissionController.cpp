/*
 * Runs the mission card and its reward popup, mostly in answer to events. On the card, a finished
 * progress animation leads through a short delay to RewardPopup, and a completed video leads to
 * the mission being swapped. In the popup, Claim takes the reward from MissionSystem and starts
 * the claim sequence, with EnableButtons supplying the ways on. The flags for replacing, claiming
 * and doubling belong to the component, so each new card or popup starts with them unset.
 */
#include "missions/MissionController.h"

#include "core/Game.h"
#include "core/Mission.h"
#include "core/NotificationSystem.h"
#include "core/SceneSystem.h"
#include "core/UserData.h"
#include "missions/MissionDataDisplay.h"
#include "missions/MissionSystem.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"
#include "presentation/AudioSystem.h"
#include "presentation/GenerateItem.h"
#include "presentation/RewardDisplay.h"
#include "rewards/AdSystem.h"

namespace Tavvik {

namespace {
void Show(const Engine::Ref<Engine::GameObject>& p_object, bool p_shown) {
    if (Engine::GameObject* object = p_object.Get())
        object->SetActive(p_shown);
}
} // namespace

void MissionController::Awake() {
    NotificationSystem::Subscribe(this);
}

void MissionController::Start() {
    UpdateDisplay();
    if (m_animator) {
        Show(m_rootClaim, true);
        Show(m_rootReward, false);
    }
}

void MissionController::UpdateDisplay() {
    const bool video = AdSystem::IsReadyAdVideo();
    Mission* current = Game::User().MissionCurrent();
    // Without a current mission the texts and the replace button stay as they were last set.
    if (current) {
        if (MissionDataDisplay* display = m_missionDisplay.Get())
            display->SetMission(current);
        // A mission that has seen two ended runs or more may be swapped once per card.
        Show(m_buttonReplace,
             video && !current->Success() && !_replaceUsed && current->m_gameCount > 1);
    }
    // UpdateDisplay runs on every mission update, so _init keeps the offer from being announced
    // twice. While the card is inactive the flag stays unset, and a later refresh can still
    // announce it.
    if (video && !_init && isActiveAndEnabled() && m_buttonReplace && current &&
        !current->Success()) {
        _init = true;
        NotificationSystem::Publish(DisplayAdEvent(AdType::ReplaceMission, 0));
    }
}

// Nothing is swapped yet: that waits for the VideoAdCompleteEvent that names this component as its
// sender.
void MissionController::Replace() {
    AdSystem::DisplayAdVideo(this);
}

void MissionController::HandleEvent(const VideoAdCompleteEvent& p_event) {
    // Other components ask for videos too, so only one requested by this very object counts, and
    // only when it was watched to the end. The cast makes both sides of the comparison base
    // pointers.
    if (p_event.m_sender != static_cast<const Engine::Object*>(this) || !p_event.m_complete)
        return;
    if (Engine::Animation* animation = m_animation.Get()) {
        animation->Rewind();
        animation->Play();
    }
    // Set before the swap, so any refresh from here on keeps the replace button hidden.
    _replaceUsed = true;
    MissionSystem::Replace();
    NotificationSystem::Publish(WatchAdEvent(AdType::ReplaceMission, 0));
}

void MissionController::HandleEvent(const MissionUpdateEvent&) {
    UpdateDisplay();
}

void MissionController::HandleEvent(const MissionAnimationEndEvent&) {
    const Mission* current = Game::User().MissionCurrent();
    // The animation also ends for a mission that only moved forward, so success is checked here
    // before the popup is scheduled.
    if (!current || !current->Success() || !m_popup)
        return;
    SceneSystem::FlashEffect(FlashSeconds);
    Invoke(&MissionController::RewardPopup, PopupDelay);
}

void MissionController::RewardPopup() {
    Engine::GameObject* popup = CreatePopup(m_popup);
    if (!popup)
        return;
    if (auto* display = popup->GetComponentInChildren<MissionDataDisplay>(true))
        display->SetMission(Game::User().MissionCurrent());
}

void MissionController::Claim() {
    Mission* current = Game::User().MissionCurrent();
    // A second press finds _claimUsed set and does nothing, so the claim sequence cannot be
    // started twice from one popup.
    if (!current || _claimUsed)
        return;
    _claimUsed = true;
    const int reward = MissionSystem::Claim(current);
    if (reward <= 0) {
        // Nothing to pay (claimed elsewhere already): the player can only go on.
        Show(m_buttonContinue, true);
        return;
    }
    // Tells the subscribed cards to redraw, since the claim has changed the mission record they
    // show.
    NotificationSystem::Publish(MissionUpdateEvent());
    if (auto* display = GetComponent<RewardDisplay>())
        display->SetReward(reward);
    AudioSystem::PlaySFX("RewardPressed");
    Invoke(&MissionController::PlaySoundPop, SoundPopDelay);
    StartAnimation(ClaimAnimationDelay);
}

void MissionController::StartAnimation(float p_delay) {
    RunClaimSequence(p_delay, RewardSoundDelay);
}

// Going on is possible whether or not doubling is offered. The double offer needs a ready video,
// no earlier doubling here and more than one completed mission.
void MissionController::EnableButtons() {
    // The first completed mission is never doubled.
    const bool doubling =
        !_doubleRewardUsed && AdSystem::IsReadyAdVideo() && Game::User().m_missionCount > 1;
    Show(m_buttonContinue, true);
    Show(m_buttonRoot, doubling);
    // The amount comes from MissionSystem because Claim keeps its reward only in a local variable.
    OfferDouble(doubling, AdType::DoubleRewardMission, MissionSystem::LastReward());
    // The minigame hint rides on the double offer; it stays hidden until that offer exists.
    Show(m_nextMinigame, false);
}

void MissionController::HandleEvent(const WatchAdEvent& p_event) {
    // This class publishes the same event with ReplaceMission after a swap; without the filter,
    // that would replay the claim.
    if (p_event.m_type != AdType::DoubleRewardMission)
        return;
    // Only the popup plays the reward again; the card just remembers it.
    ReplayClaim();
}

void MissionController::Reflect(Engine::TypeBuilder<MissionController>& p_type) {
    p_type.Field("m_animation", &MissionController::m_animation)
        .Field("m_buttonReplace", &MissionController::m_buttonReplace)
        .Field("m_popup", &MissionController::m_popup)
        .Field("m_missionDisplay", &MissionController::m_missionDisplay)
        .Field("m_animator", &MissionController::m_animator)
        .Field("m_buttonContinue", &MissionController::m_buttonContinue)
        .Field("m_buttonDoubleReward", &MissionController::m_buttonDoubleReward)
        .Field("m_buttonRoot", &MissionController::m_buttonRoot)
        .Field("m_rewardFX", &MissionController::m_rewardFX)
        .Field("m_nextMinigame", &MissionController::m_nextMinigame)
        .Field("m_rootReward", &MissionController::m_rootReward)
        .Field("m_rootClaim", &MissionController::m_rootClaim);
    p_type.Method("Claim", &MissionController::Claim)
        .Method("Replace", &MissionController::Replace)
        .Method("UpdateDisplay", &MissionController::UpdateDisplay);
}

ENGINE_REGISTER(MissionController)

} // namespace Tavvik
