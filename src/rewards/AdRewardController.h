#pragma once
// The currency video: the game-over card that offers a video for coins, and, as a second use of
// the same component, the popup that shows what the video paid. A video pays only when it was
// watched to the end and asked for by this card.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animator;
class Text;
} // namespace Engine

namespace Tavvik {

class GenerateItem;

class AdRewardController : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_label;
    Engine::TemplateRef m_popup;              // the reward popup, made when a video has paid
    Engine::Ref<Engine::Animator> m_animator; // the popup's only
    Engine::Ref<Engine::GameObject> m_buttonContinue;
    Engine::Ref<GenerateItem> m_rewardFX;

    void UpdateDisplay();
    // The card's button: asks for a video with this card as the sender.
    void Watch();
    void StartAnimation();

    void HandleEvent(const GameOverEvent& p_event);
    void HandleEvent(const VideoAdCompleteEvent& p_event);

    void Awake() override;
    void Start() override;

    static void Reflect(Engine::TypeBuilder<AdRewardController>& p_type);

private:
    void PlaySound();
    void SendNotification();
    void EnableButtons();
};

} // namespace Tavvik
