#pragma once
// The mission bar: slides in from the top with the current mission for a few seconds (when a run
// starts, when the mission is reached during a run), then eases back out of view.
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Engine {
class CanvasGroup;
class RectTransform;
} // namespace Engine

namespace Tavvik {

class MissionDataDisplay;

class InfoBar : public Engine::Component {
public:
    Engine::Ref<MissionDataDisplay> m_missionDisplay;
    Engine::Ref<Engine::CanvasGroup> m_canvasGroup;

    static constexpr float HiddenY = 128.f;
    static constexpr float Ease = 5.f;      // fraction of the way per second, times the step
    static constexpr float HideRepeat = 3.f;

    static InfoBar* Instance() { return _instance.Get(); }
    // Shows the bar with the current mission for p_time seconds.
    static void DisplayMission(float p_time);

    bool shown() const { return _alphaTarget > 0.f; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<InfoBar>& p_type);

private:
    static inline Engine::Ref<InfoBar> _instance;
    float _alphaTarget = 0.f;
    float _yTarget = HiddenY;
    float _time = 0.f;
    Engine::RectTransform* _transform = nullptr;
    Engine::Vector2 _pos;
};

} // namespace Tavvik
