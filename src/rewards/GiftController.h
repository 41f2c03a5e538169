#pragma once
// The gift on screen. Placed in the gift popup (it has a state machine) it runs the claim: the
// claim button pays the gift, the lid flies off, coins burst out, and the buttons to go on come
// back with the countdown to the next gift. Placed elsewhere (the title's gift button, the
// reminder card) it shows the countdown and can open the popup when the gift is ready.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "rewards/ClaimSequence.h"

namespace Engine {
class Animator;
class Text;
} // namespace Engine

namespace Tavvik {

class GenerateItem;

class GiftController : public ClaimSequence {
public:
    Engine::Ref<Engine::Text> m_text;             // "gift.next" countdown; shown while waiting
    Engine::Ref<Engine::GameObject> m_reminder;   // hidden on every refresh
    Engine::TemplateRef m_popup;                  // the popup a controller without animator opens
    Engine::Ref<Engine::GameObject> m_nextTimer;  // countdown shown after the claim
    Engine::Ref<Engine::GameObject> m_rootReward; // the popup after the claim
    Engine::Ref<Engine::GameObject> m_rootClaim;  // the popup before the claim
    bool m_openOnStart = true;                    // open the popup at start when the gift is ready

    void UpdateDisplay();
    // The claim button: pays the gift once per popup.
    void Claim();
    // The reminder card's button: remember that the player asked to be reminded.
    void RegisterPush();
    // Opens the gift popup when the gift is ready (the title's gift button).
    void OpenPopup();
    void StartAnimation(float p_delay) override;

    void HandleEvent(const WatchAdEvent& p_event);

    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<GiftController>& p_type);

private:
    void EnableButtons() override;
};

} // namespace Tavvik
