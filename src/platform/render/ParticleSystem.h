#pragma once
// Particle effects: emission over time and in bursts from a point, circle, cone or box; each
// particle flies with a start speed under gravity for its lifetime, coloured and sized over its
// life; drawn as quads of the material's main texture (a soft dot when it has none).
#include <random>
#include <vector>

#include "platform/data/CurveData.h"
#include "platform/render/Renderer.h"

namespace Engine {

// A value drawn between two ends; content writes a number or [min, max].
struct MinMaxValue {
    float min = 0.f, max = 0.f;
    constexpr MinMaxValue() = default;
    constexpr MinMaxValue(float p_value) : min(p_value), max(p_value) {}
    constexpr MinMaxValue(float p_min, float p_max) : min(p_min), max(p_max) {}
    float Evaluate(float p_t) const { return min + (max - min) * p_t; }
};
template <> struct DataKind<MinMaxValue> {
    static void Read(const Json& j, MinMaxValue& v, LoadContext& c);
};

struct ParticleBurst {
    float time = 0.f; // seconds into each cycle
    int count = 10;
    static void Reflect(TypeBuilder<ParticleBurst>& t);
};

enum class ParticleShape { Point, Circle, Cone, Box };
enum class ParticleSimulationSpace { Local, World };

class ParticleSystem : public Renderer {
public:
    struct Particle {
        Vector2 position; // in the simulation space
        Vector2 velocity;
        float age = 0, lifetime = 1;
        float size = 1, rotation = 0, rotationSpeed = 0;
        Color color = Color::white();
    };

    // Main
    float duration = 5.f;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0.f;
    MinMaxValue startLifetime{5.f};
    MinMaxValue startSpeed{5.f};
    MinMaxValue startSize{0.1f};
    MinMaxValue startRotation{0.f}; // degrees
    MinMaxValue rotationSpeed{0.f}; // degrees per second
    Color startColor = Color::white();
    float gravityModifier = 0.f;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    unsigned randomSeed = 0; // 0: a seed of its own
    // Emission
    float rateOverTime = 10.f;
    std::vector<ParticleBurst> bursts;
    // Shape: emitted along the object's up within `angle` degrees each side for a cone, outwards
    // for a circle, every way from a point, up from anywhere in a box.
    ParticleShape shape = ParticleShape::Cone;
    float radius = 0.f;
    float angle = 25.f;
    Vector2 boxSize{1.f, 1.f};
    // Over lifetime
    Gradient colorOverLifetime;         // over 0 (birth) .. 1 (death); no keys: white
    Vector2 sizeOverLifetime{1.f, 1.f}; // size factor at birth and at death

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    void Clear();
    void Emit(int p_count);
    // Advances by p_seconds as a frame would (also emits while playing).
    void Simulate(float p_seconds);

    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _playing && _emitting; }
    bool isStopped() const { return !_playing && _particles.empty(); }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    float time() const { return _time; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Draw(DrawList& p_list, const Camera& p_camera) override;
    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    void EmitOne();
    // Particles draw from a source of their own: the look of an effect must never change the
    // game's random draws, or a seeded run would play differently with other effects.
    void Seed();
    float Random01();

    std::vector<Particle> _particles;
    bool _playing = false;
    bool _emitting = false;
    float _time = 0.f;      // seconds since Play, delay included
    float _emitCarry = 0.f; // fractional particles owed by the rate
    std::minstd_rand _random;
    bool _seeded = false;
    unsigned _seedUsed = 0;
    std::vector<DrawList::Vertex> _vertices;
    std::vector<int> _indices;
};

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::ParticleShape, {"Point", Engine::ParticleShape::Point},
                     {"Circle", Engine::ParticleShape::Circle},
                     {"Cone", Engine::ParticleShape::Cone}, {"Box", Engine::ParticleShape::Box})
ENGINE_REGISTER_ENUM(Engine::ParticleSimulationSpace,
                     {"Local", Engine::ParticleSimulationSpace::Local},
                     {"World", Engine::ParticleSimulationSpace::World})
