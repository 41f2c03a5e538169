#pragma once
// Bobs a catchable bird of the hook minigame up and down: one cycle of its height curve every
// 2.4 s, each cycle with a new height, bubbles at two points of the cycle. A caught bird stops.
#include "platform/data/Data.h"
#include "platform/math/AnimationCurve.h"
#include "platform/runtime/Component.h"

namespace Engine {
class ParticleSystem;
}

namespace Tavvik {

class MinigameSkin;

class IdleMove : public Engine::Component {
public:
    Engine::Ref<MinigameSkin> m_minigameSkin;       // whose catch stops the bobbing
    Engine::Ref<Engine::ParticleSystem> m_particle; // bubbles, twice a cycle
    Engine::AnimationCurve m_animationIdle;         // height profile of one cycle over [0, 3]

    static constexpr float CycleLength = 3.f; // the curve's span
    static constexpr float CycleRate = 1.25f; // curve units per second: 2.4 s a cycle

    float CurrentIdle() const { return _currentIdle; }
    void SetCurrentIdle(float p_value) { _currentIdle = p_value; }
    float MaxY() const { return _maxY; }
    float DefaultPos() const { return _defaultPos; }

    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<IdleMove>& p_type);

private:
    Engine::Transform* _transform = nullptr;
    float _currentIdle = 0.f;
    bool _defaultPosSet = false;
    float _defaultPos = 0.f;
    float _maxY = 0.5f;
};

} // namespace Tavvik
