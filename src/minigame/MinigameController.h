#pragma once
// The way into the hook minigame from other screens: how many coins are still missing, a bar of
// the coins against the fee, a glimpse of the next prize and the button that opens the minigame
// once a prize is left and the fee is in hand. Whether it can be afforded is looked at again on
// every redraw: coins doubled by a video open the way at once.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Slider;
class Text;
} // namespace Engine

namespace Tavvik {

class ButtonDisplay;

class MinigameController : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_text;           // optional: "minigame.next"
    Engine::Ref<Engine::Text> m_progress;       // optional: "350 / 500"
    Engine::Ref<Engine::Slider> m_progressBar;  // optional
    Engine::Ref<Engine::GameObject> m_button;   // optional
    Engine::Ref<ButtonDisplay> m_buttonDisplay; // optional
    Engine::Ref<Engine::Text> m_priceMinigame;  // optional
    Engine::Ref<Engine::Transform> m_nextSkin;  // optional: where the next prize shows

    static constexpr float MinProgress = 0.1f; // the bar never looks empty

    // The texts of a balance: coins still missing (never below 0), "coins / fee", and the bar.
    static int Missing(int p_currency);
    static std::string ProgressText(int p_currency);
    static float ProgressValue(int p_currency);

    bool Available() const { return _minigameAvailable; }

    // Redraws with the current balance (the game-over info stack calls it too).
    void UpdateDisplay();
    // Button: opens the minigame when it is available.
    void OpenMinigame();

    void HandleEvent(const CurrencyUpdateEvent& p_event);

    void Start() override;
    void OnEnable() override;

    static void Reflect(Engine::TypeBuilder<MinigameController>& p_type);

private:
    bool _minigameAvailable = false;
};

} // namespace Tavvik
