#pragma once
// The run's pause: the pause button, the pause popup and the 3-2-1 countdown back into play.
// While paused the run stands still through GameController::IsPaused; resuming stops game time
// (time scale 0) and counts three seconds of real time, one tick a second, before play goes on.
#include <vector>

#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Coroutine.h"

namespace Engine {
class Animation;
class Image;
class Text;
} // namespace Engine

namespace Tavvik {

class PauseMenu : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> m_pauseButton; // shown while the run is being played
    Engine::Ref<Engine::Text> m_resume;            // the countdown's digits
    Engine::TemplateRef m_pauseMenu;               // the pause popup
    // The look of the countdown, all optional: the group shown while it counts, a ring that
    // empties over each second, and a clip played from its start at every digit.
    Engine::Ref<Engine::GameObject> m_countdown;
    Engine::Ref<Engine::Image> m_countdownRing;
    Engine::Ref<Engine::Animation> m_countdownAnimation;
    // Where the countdown may stand (anchored positions, in canvas units from the middle of the
    // screen), in order of preference: it takes the first that leaves every bird in sight.
    std::vector<Engine::Vector2> m_countdownSpots;

    static constexpr int CountdownSeconds = 3;
    static constexpr float MinPlayTime = 1.f;  // no pause in the run's first second
    static constexpr float BirdRadius = 0.45f; // world units a bird covers round its centre
    static constexpr float CountdownClearance =
        24.f; // canvas units between the countdown and a bird

    static PauseMenu* Instance() { return _instance.Get(); }

    // Bound to the pause button.
    void Pause();
    // Starts the countdown back into play.
    void Resume();
    // Resumes through the live pause menu, when the run is paused.
    static void DisablePause();

    // The pause button shows exactly while the run is started, not paused and not over.
    void UpdateDisplay();

    Engine::GameObject* popup() const { return _pauseMenu.Get(); }
    int count() const { return _count; }
    bool countingDown() const { return static_cast<bool>(_countdownRoutine); }

    void HandleEvent(const StartGameEvent& p_event);
    void HandleEvent(const GameOverEvent& p_event);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Going to the background pauses the run, as the pause button would.
    void OnApplicationPause(bool p_paused) override;

    static void Reflect(Engine::TypeBuilder<PauseMenu>& p_type);

private:
    Engine::Routine Countdown();
    void ShowDigit(int p_value);
    // Moves the countdown off the flock, which stands still while it counts.
    void PlaceCountdown();
    void StopCountdown();

    static inline Engine::Ref<PauseMenu> _instance;
    Engine::Ref<Engine::GameObject> _pauseMenu;
    int _count = 0;
    Engine::Coroutine _countdownRoutine;
    double _tickStart = 0;
};

} // namespace Tavvik
