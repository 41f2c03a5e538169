#pragma once
// The mission card of the game-over screen and, as a second use of the same component, the
// reward popup in which a reached mission is claimed. The card shows the current mission with the
// progress of the last run, offers to replace a hard mission with a video, and opens the popup
// once its animation shows the mission reached. The popup (the one with an animator) claims the
// reward, plays the claim sequence and then offers to go on.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "rewards/ClaimSequence.h"

namespace Engine {
class Animation;
class Animator;
class GameObject;
} // namespace Engine

namespace Tavvik {

class GenerateItem;
class MissionDataDisplay;

class MissionController : public ClaimSequence {
public:
    Engine::Ref<Engine::Animation> m_animation; // replayed when the mission has been replaced
    Engine::Ref<Engine::GameObject> m_buttonReplace;
    Engine::TemplateRef m_popup; // the reward popup
    Engine::Ref<MissionDataDisplay> m_missionDisplay;
    Engine::Ref<Engine::GameObject> m_nextMinigame;
    Engine::Ref<Engine::GameObject> m_rootReward; // the popup after the claim
    Engine::Ref<Engine::GameObject> m_rootClaim;  // the popup before the claim

    static constexpr float FlashSeconds = 1.f;
    static constexpr float PopupDelay = 0.5f;
    static constexpr float RewardSoundDelay = 1.f;

    void UpdateDisplay();
    // Bound to the popup's claim button.
    void Claim();
    // Bound to the replace button: a video, then a new mission one level easier.
    void Replace();
    void StartAnimation(float p_delay) override;
    void EnableButtons() override;
    void RewardPopup();

    bool replaceUsed() const { return _replaceUsed; }

    void HandleEvent(const MissionAnimationEndEvent& p_event);
    void HandleEvent(const WatchAdEvent& p_event);
    void HandleEvent(const MissionUpdateEvent& p_event);
    void HandleEvent(const VideoAdCompleteEvent& p_event);

    void Awake() override;
    void Start() override;

    static void Reflect(Engine::TypeBuilder<MissionController>& p_type);

private:
    bool _replaceUsed = false;
    bool _init = false;
};

} // namespace Tavvik
