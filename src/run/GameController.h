#pragma once
// The run's referee: started, paused, resuming or over; its clock, score and earnings; the skin of
// its flock. The first tap starts the run, the last death ends it, and one second later the
// game-over screen comes up and the result goes out as a GameOverEvent. Everybody else reads the
// run through the static properties, which answer neutral values when no run controller is loaded
// (the minigame scene, a scene being replaced).
#include <string>

#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animation;
class Image;
} // namespace Engine

namespace Tavvik {

class SkinSetting;

class GameController : public Engine::Component {
public:
    Engine::TemplateRef m_gameOver;         // the game-over screen, made when the run ends
    Engine::Ref<Engine::Image> m_tuto;      // the tap hint, faded out over the first second of play
    Engine::Ref<Engine::Animation> m_blood; // the hit flash when a flock bird dies; optional
    std::string m_bloodFade; // the clip of m_blood played instead under reduced motion; optional

    // The controller of the loaded game scene, or nullptr.
    static GameController* Instance() { return _instance.Get(); }

    static bool IsStarted();
    static bool IsGameOver();
    static bool IsPaused();
    static bool IsResuming();
    static bool IsBestScore();
    static void SetIsPaused(bool p_paused);
    static void SetIsResuming(bool p_resuming);
    // The score so far, cut toward zero.
    static int Score();
    static float CurrentTime();
    static int CurrencyEarned();
    // The flock's skin: the player's choice, else a random owned skin; fixed on first request.
    static const SkinSetting* Skin();
    static int PreviousBestScore() { return _previousBestScore; }
    static void SetPreviousBestScore(int p_value) { _previousBestScore = p_value; }
    // Frames counted while the run was active.
    static int FrameCount() { return _frameCount; }

    // Starts the run on the first tap of a scene; later calls change nothing.
    static void StartGame();
    // Ends the run once; the game-over screen follows one second of game time later.
    static void GameOver();
    static void IncrementScore(float p_increment);
    // The hit flash, and a shake of the main camera; under reduced motion neither, only the
    // flash's soft fade.
    static void Blood(bool p_shakeCamera);

    // The frame rate of the screens after a run: 60 when the run kept above 45 frames a second,
    // else 30 (a device that could not keep up).
    static int TargetFrameRateAfterRun(int p_frames, float p_seconds);

    // Bound to the resume control of the pause screen.
    void Resume();

    void HandleEvent(const CollectEvent& p_event);
    void HandleEvent(const CurrencyUpdateEvent& p_event);
    void HandleEvent(const MissionSuccessEvent& p_event);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<GameController>& t);

    static constexpr float DisplayGameOverDelay = 1.f;
    static constexpr float ShakeAmplitude = 0.25f;
    static constexpr float ShakeDuration = 0.25f;
    static constexpr float MissionBarSeconds = 3.f; // the mission bar after a mission is reached

private:
    void DisplayGameOver();

    static inline Engine::Ref<GameController> _instance;
    static inline int _frameCount = 0;
    static inline int _previousBestScore = 0;

    float _currentTime = 0.f;
    float _score = 0.f;
    bool _started = false;
    bool _gameOver = false;
    bool _paused = false;
    bool _resuming = false;
    bool _bestScore = false;
    const SkinSetting* _currentSkin = nullptr;
    bool _skinChosen = false;
    int _currencyAtStart = 0;
    int _currencyEarned = 0;
};

} // namespace Tavvik
