#pragma once
// Moves an obstacle: a steady travel (toward the flock, say) and an optional up-and-down wave,
// both sped up with the run. It waits for the run to start unless told to move always, stops
// while paused and goes on after the run has ended.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class Move : public Engine::Component {
public:
    float m_sinusoidFrequency = 0.f; // the wave's phase advances by frequency x pi per second
    float m_sinusoidMagnitude = 0.f; // world units; 0 or less: no wave
    Engine::Vector3 m_speed;         // units per second
    bool m_random = false;           // draw m_speed from [m_speedMin, m_speedMax] on every enable
    Engine::Vector3 m_speedMin, m_speedMax;
    bool m_alwaysMove = false; // move before the run has started too

    // The wave's phase in radians; the pattern generator sets it when it places the obstacle.
    void SetSinusoidalStart(float p_angle) { _time = p_angle; }
    float phase() const { return _time; }
    float centreHeight() const { return _posY; }

    void Start() override;
    void OnEnable() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<Move>& t);

private:
    float _time = 0.f; // radians
    Engine::Ref<Engine::Transform> _transform;
    Engine::Vector3 _pos;
    float _posY = 0.f;        // the wave's centre height
    bool _takeCentre = false; // a fresh spawn waves about the height it was placed at
};

} // namespace Tavvik
