#pragma once
// The flock: the ordered list of birds that fly together, its leader (the front-most bird), the
// frame that carries it to the right, and the two curves that speed the run up. It launches the
// flock on the first tap, relays every tap to every bird, takes in free birds, lets dead ones go,
// ends the run when nobody is left, and tells everybody where the flock is through its static
// properties (neutral values when no game scene is loaded).
#include <vector>

#include "core/Events.h"
#include "platform/data/CurveData.h"
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"
#include "run/FlockGrid.h"

namespace Engine {
class Animation;
class Animator;
class AudioListener;
} // namespace Engine

namespace Tavvik {

class Bird;
class CameraFocus;

class GameplayController : public Engine::Component {
public:
    std::vector<Engine::Ref<Bird>> m_birds;
    Engine::Ref<Engine::Transform> m_movePlayer;
    float m_gravityScale = 2.f;
    float m_maxDuration = 120.f;
    Engine::AnimationCurve m_coefSpeed;
    Engine::AnimationCurve m_coefGravity;
    Engine::Ref<CameraFocus> m_cameraFocus;
    Engine::Ref<Engine::Transform> m_background;
    Engine::Ref<Engine::Animator> m_branch; // the branch the flock waits on; bounces at the launch
    Engine::Ref<Engine::Animation> m_level; // plays its "Level" clip through the run
    Engine::TemplateRef m_feedbackCapture;
    Engine::TemplateRef m_feedbackDeath;

    static GameplayController* Instance() { return _instance.Get(); }

    // The flock list, or nullptr without a controller.
    static const std::vector<Engine::Ref<Bird>>* Birds();
    static int BirdCount();
    static Bird* BirdLeader();
    static Engine::Vector3 PlayerPosition();
    static float CoefSpeed();
    static float CoefGravity();
    static bool BirdContains(const Bird* p_bird);
    static bool BirdContains(int p_skinId);

    // Relays a tap to every bird of the flock; the horizontal part drives the flock frame instead.
    static void Flap(Engine::Vector2 p_flapCoef);
    // The summed pushes of a bird's close flock neighbours (the leader pushes nobody).
    static Engine::Vector2 Separation(const Bird& p_bird);

    void UpdateLeader();
    // Bound to a control: empties the pool and loads the game scene at once.
    void Restart();

    void HandleEvent(const StartGameEvent& p_event);
    void HandleEvent(const PauseEvent& p_event);
    void HandleEvent(const JoinEvent& p_event);
    void HandleEvent(const KillEvent& p_event);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Back to what a fresh process starts with (a new session of the program).
    static void ResetSession();
    static void Reflect(Engine::TypeBuilder<GameplayController>& t);

    static constexpr float DelayPerUnit = 0.1f;

private:
    // One bird of a tap: who it is, where it is, and the flock's size when its turn comes.
    struct TapBird {
        Bird* bird;
        Engine::Vector2 position;
        int flockSize;
    };

    static inline Engine::Ref<GameplayController> _instance;
    static inline Engine::Vector3 _playerPos;

    Engine::Ref<Bird> _leader;
    Engine::Ref<Engine::AudioListener> _audioListener;
    // Kept from tap to tap so that a tap allocates nothing once the flock has flown a while.
    FlockGrid _grid;
    std::vector<TapBird> _tapBirds;
    std::vector<FlockGrid::Entry> _tapEntries;
    std::vector<Engine::Vector2> _tapSeparations;
};

} // namespace Tavvik
