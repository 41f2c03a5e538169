#pragma once
// What the reward popups of a mission and of a gift share: the claim sequence (the state machine's
// "Claim", the reward sound, the burst of coins, the currency displays counting up, then the
// buttons to go on), the offer to double the reward with a video, and the sequence played again
// once the video has doubled it. Each popup says when its reward sound plays and which buttons
// come back.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animator;
class GameObject;
} // namespace Engine

namespace Tavvik {

class GenerateItem;

class ClaimSequence : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> m_animator; // the popup's claim sequence
    Engine::Ref<Engine::GameObject> m_buttonRoot;
    Engine::Ref<Engine::GameObject> m_buttonContinue;
    Engine::Ref<Engine::GameObject> m_buttonDoubleReward;
    Engine::Ref<GenerateItem> m_rewardFX; // coins bursting out

    static constexpr float ClaimAnimationDelay = 0.25f;
    static constexpr float SoundPopDelay = 0.6f;
    static constexpr float ButtonsDelay = 1.75f;

    bool claimUsed() const { return _claimUsed; }
    bool doubleRewardUsed() const { return _doubleRewardUsed; }

    // Opens a copy of a reward popup template with the balance shown (it counts up when the claim
    // sequence announces the payment). Returns the popup's object.
    static Engine::GameObject* CreatePopup(const Engine::TemplateRef& p_popup);

    void PlaySound();
    void PlaySoundPop();
    void GenerateReward();
    void SendNotification();
    // The claim sequence after p_delay seconds (the popup's own timing of RunClaimSequence).
    virtual void StartAnimation(float p_delay) = 0;
    // The buttons to go on, at the end of the sequence.
    virtual void EnableButtons() = 0;

protected:
    // Only with m_animator: plays the sequence, the reward sound p_soundDelay seconds from now,
    // the burst after p_delay and the buttons p_delay + ButtonsDelay seconds from now.
    void RunClaimSequence(float p_delay, float p_soundDelay);
    // The video doubled the reward: the sequence again, from a quarter into "Claim", without a
    // second offer. Only a popup (with an animator) plays it.
    void ReplayClaim();
    // Shows the double offer (or hides it) and, when it shows, announces the video it offers.
    void OfferDouble(bool p_offer, AdType p_type, int p_amount);

    bool _doubleRewardUsed = false;
    bool _claimUsed = false;
};

} // namespace Tavvik
