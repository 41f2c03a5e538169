#pragma once
// Switches scenes behind a full-screen overlay (fade out, empty the pool, replace the scene, fade
// in) and plays a short full-screen flash on request.
#include <functional>
#include <string>

#include "platform/data/CurveData.h"
#include "platform/data/Data.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/CanvasGroup.h"

namespace Tavvik {

enum class FadeMode { In = 0, Out = 1 };

class SceneSystem : public Engine::Component {
public:
    Engine::AnimationCurve m_animationCurve;
    float m_time = 0.5f;
    Engine::Ref<Engine::GameObject> m_root;
    Engine::Ref<Engine::CanvasGroup> m_canvasGroup;
    Engine::Ref<Engine::GameObject> m_rootFlash;
    Engine::Ref<Engine::CanvasGroup> m_canvasGroupFlash;

    static SceneSystem* Instance() { return _instance.Get(); }

    static void Load(const std::string& p_sceneName);
    static void StartFadeInOut(std::function<void()> p_transition);
    static void StartFade(FadeMode p_mode, std::function<void()> p_onFinish);
    static void FlashEffect(float p_duration);
    // Under reduced motion the flash only rises to this much white: a soft fade.
    static constexpr float SoftFlashPeak = 0.25f;
    // Empties the object pool and replaces the scene (at the end of this frame).
    static void SwitchTo(const std::string& p_sceneName);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    FadeMode fade() const { return _fade; }
    float currentTime() const { return _currentTime; }

    static void Reflect(Engine::TypeBuilder<SceneSystem>& t);

private:
    static inline Engine::Ref<SceneSystem> _instance;
    float _currentTime = 0;
    FadeMode _fade = FadeMode::In;
    std::function<void()> _onFadeFinish;
    float _timeFlash = 0;
    float _currentFlashTime = 0;
};

// Placed on buttons and timed screens: switches to a scene, by a click or after m_autoLoad seconds.
class LoadScene : public Engine::Component {
public:
    std::string m_sceneName;
    float m_autoLoad = 0;
    bool m_disableMenu = false;

    void Start() override;
    void Load();

    static void Reflect(Engine::TypeBuilder<LoadScene>& t);
};

} // namespace Tavvik

ENGINE_REGISTER_ENUM(Tavvik::FadeMode, {"In", Tavvik::FadeMode::In}, {"Out", Tavvik::FadeMode::Out})
