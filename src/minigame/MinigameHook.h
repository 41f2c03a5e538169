#pragma once
// The baited hook. A drop lets the bait go: it falls faster and faster (gravity 25) straight down
// from under the hook. The first swimming bird that comes within reach of one of its catch points
// is caught; bait that sinks past the bottom line untouched wins the prize bird. Half a second
// after a catch the drop ends. A retry puts the bait back on the hook.
#include <vector>

#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animator;
class AudioSource;
class SpriteRenderer;
} // namespace Engine

namespace Tavvik {

class AbsMinigameSkin;

class MinigameHook : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> m_animatorHook;            // state "Display": the hook at rest
    Engine::TemplateRef m_catchFeedback;                     // made at the bait on a catch
    Engine::Ref<Engine::SpriteRenderer> m_hookSpriteDrawer;  // optional: the hook's image
    Engine::Ref<Engine::AudioSource> m_source;               // optional: the hook's own sound
    Engine::Ref<Engine::GameObject> m_hook;                  // the bait hangs from it at rest
    std::vector<Engine::Ref<Engine::GameObject>> m_hookSnap; // catch points, tested in order
    Engine::Ref<Engine::GameObject> m_worm;                  // the bait

    static constexpr float CatchDistance = 4.f; // world units, in the screen plane
    static constexpr float Gravity = 25.f;      // units per second, per second
    static constexpr float StartVelocity = 1.f; // units per second when dropped
    static constexpr float BottomLine = -10.f;  // bait below this height wins the prize
    static constexpr float EndDelay = 0.5f;     // seconds from a catch to the end of the drop
    static constexpr float FlickTime = 0.2f;    // the hook shows its drop image this long

    // The bird a catch point reaches this frame: the first bird of the list, then the first point.
    static AbsMinigameSkin* FindCatch(const std::vector<AbsMinigameSkin*>& p_skins,
                                      const std::vector<Engine::Vector3>& p_points);

    float Velocity() const { return _velocity; }
    bool Ended() const { return _end; }
    bool Catched() const { return _catched; }

    void HandleEvent(const MinigameStartEvent& p_event);
    void HandleEvent(const MinigameTriggerEvent& p_event);
    void HandleEvent(const MinigameRetryEvent& p_event);

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<MinigameHook>& p_type);

private:
    void TestCatch();
    // Ends the drop with a catch: the bait goes, the effect shows, the catch is announced.
    void Caught(AbsMinigameSkin* p_skin);
    void PublishEnd();
    void ShowRestImage();
    void ShowImage(bool p_end);
    void ShowDisplayState();

    float _wormOriginY = 0.f;
    float _velocity = 0.f;
    bool _end = false;
    bool _catched = false;
};

} // namespace Tavvik
