#pragma once
// One flyer: a physics body with a skin. A tap does not move a bird at once: it queues a flap that
// the bird applies after its own delay, which grows with its distance behind the leader, so a wave
// runs from the front of the flock to the back. When the flap is queued it is also corrected: away
// from neighbours that are too close, back toward the leader when the bird strays, never ahead of
// the leader. Birds outside the flock (gravity scale 0) bob in place and drift slowly.
#include <vector>

#include "platform/data/CurveData.h"
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"
#include "run/CommandFlap.h"

namespace Engine {
class Rigidbody2D;
class ParticleSystem;
} // namespace Engine

namespace Tavvik {

class SkinDisplay;
class SkinSetting;

class Bird : public Engine::Component {
public:
    float m_delay = 0.f;
    Engine::Ref<Engine::Rigidbody2D> m_physicsBody;
    Engine::Ref<Engine::ParticleSystem> m_particle;
    Engine::Ref<SkinDisplay> m_skinDisplay;
    Engine::AnimationCurve m_animationIdle;
    // A bird placed by hand in a scene (the opening course) draws its skin from the owned skins as
    // the scene loads, as the patterns' birds do when they are placed.
    bool m_randomSkin = false;

    const SkinSetting* Skin() const { return _skin; }
    void SetSkin(const SkinSetting* p_skin);
    void SetGravityScale(float p_gravityScale) { _gravityScale = p_gravityScale; }
    float GravityScale() const { return _gravityScale; }
    void SetDelay(float p_delay) { m_delay = p_delay; }
    // Queues a flap of the given velocity, corrected against the flock.
    void Flap(Engine::Vector2 p_flap);
    // Queues a flap whose correction is already worked out (a tap corrects the whole flock at
    // once).
    void QueueFlap(Engine::Vector2 p_flap, Engine::Vector2 p_correction);

    // The correction of a flap for a bird at p_position, given the pushes of its close neighbours
    // (p_separation), the leader's position and the flock's size: cohesion toward the leader, never
    // to within a unit of the leader's x, at most 2 units long.
    static Engine::Vector2 Correction(Engine::Vector2 p_position, Engine::Vector2 p_separation,
                                      Engine::Vector2 p_leader, int p_flockSize);

    // Dead this frame already (back in the pool, or about to be destroyed): touches nothing more.
    bool IsGone() const;

    const std::vector<CommandFlap>& Commands() const { return _commands; }
    Engine::Vector2 NextFlap() const { return _flap; }
    float Orientation() const { return _orientation; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<Bird>& t);

    static constexpr float SeparationDistance = 1.f;
    static constexpr float SeparationPush = 0.25f;
    static constexpr float CohesionPull = 0.5f;
    static constexpr float CohesionBandY = 1.5f;
    static constexpr float LeaderGap = 1.f;
    static constexpr float MaxCorrection = 2.f;
    static constexpr float FlapOrientation = 10.f;
    static constexpr float MinVerticalSpeed = -10.f;
    static constexpr float MaxVerticalSpeed = 1000.f;
    static constexpr float Ceiling = 10.f;
    static constexpr float Floor = -10.f;
    static constexpr float IdleDrift = 0.2f;

private:
    void PlayFeathers();

    Engine::Transform* _transform = nullptr;
    float _orientation = 0.f;
    float _gravityScale = 0.f;
    Engine::Vector2 _flap;
    std::vector<CommandFlap> _commands;
    const SkinSetting* _skin = nullptr;
    float _currentIdle = 0.f;
    bool _defaultPosSet = false;
    float _defaultPos = 0.f;
    float _maxY = 0.5f;
};

} // namespace Tavvik
