/*
 * Simulates particles on the CPU and submits them as one batch of textured quads. Each Update
 * passes the frame time to Simulate, which ages and moves live particles, drops dead ones, then
 * emits new ones from the rate and the bursts through EmitOne. Play and Stop switch emission,
 * while ageing goes on either way, so stopped effects fade out by themselves. Random values come
 * from a generator owned by the system, seeded before its first use. Draw builds world-space
 * corners from the state Simulate left.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/SessionReset.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"

namespace Engine {

namespace {

constexpr float Gravity = -9.81f;

// A soft round dot: what particles look like when their material names no texture.
Texture* DefaultParticleTexture() {
    // Built on first use and shared by all systems that need it.
    static std::shared_ptr<Texture> texture = [] {
        const int n = 32;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Maps pixel centres to -1..1, so the dot is symmetric: in 32 pixels, x = 0 gives
                // -0.96875 and x = 31 gives 0.96875.
                float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(n) * 2 - 1;
                float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(n) * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.f - d, 0.f, 1.f);
                std::uint8_t* p = &px[static_cast<std::size_t>(y * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                // The factor 1.6 keeps the middle solid: alpha stays at 255 up to d = 0.375, then
                // falls evenly to 0 at the rim.
                p[3] = static_cast<std::uint8_t>(std::lround(255.f * std::min(1.f, a * 1.6f)));
            }
        auto t = Texture::FromPixels(n, n, px.data());
        t->name = "Default-Particle";
        return t;
    }();
    return texture.get();
}

// Every system gets a seed of its own, in the order they are made: a session's particles are
// the same each time it is played.
unsigned seedCounter = 0;

unsigned NextSeed() {
    // The product wraps as unsigned arithmetic. An odd multiplier gives different counts different
    // seeds until the counter itself wraps.
    return 0x9E3779B9u * ++seedCounter;
}

} // namespace

void DataKind<MinMaxValue>::Read(const Json& j, MinMaxValue& v, LoadContext& c) {
    if (j.is_number()) {
        v = MinMaxValue(j.get<float>());
    } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        v = MinMaxValue(j[0].get<float>(), j[1].get<float>());
    } else {
        // Anything else, such as a list of three or a text, is reported through the load context
        // and leaves v unchanged.
        c.Fail("expected a number or [min, max]");
    }
}

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& t) {
    t.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

void ParticleSystem::Seed() {
    // Seeds once, and again if randomSeed changes to another non-zero value. Setting it back to 0
    // keeps the current sequence running. Emit and Simulate call this too, so they work before
    // Awake.
    if (_seeded && (randomSeed == 0 || randomSeed == _seedUsed))
        return;
    _seedUsed = randomSeed != 0 ? randomSeed : NextSeed();
    _random.seed(_seedUsed);
    _seeded = true;
}

float ParticleSystem::Random01() {
    // Scales the generator's whole range to 0..1, both ends included.
    return float(_random() - _random.min()) / float(_random.max() - _random.min());
}

void ParticleSystem::Awake() {
    Seed();
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // A system that is still emitting carries on where it was, as Play returns early; a stopped or
    // finished one starts a new run.
    if (playOnAwake)
        Play();
}

// Restarts the clock and the owed fraction but keeps live particles, so calling it while an
// earlier run dies out overlaps the two.
void ParticleSystem::Play() {
    if (_playing && _emitting)
        return;
    _playing = true;
    _emitting = true;
    _time = 0.f;
    _emitCarry = 0.f;
}

void ParticleSystem::Stop() {
    _playing = false;
    _emitting = false;
}

void ParticleSystem::Clear() {
    _particles.clear();
}

// Works whether or not the system is playing, and still obeys maxParticles.
void ParticleSystem::Emit(int p_count) {
    Seed();
    for (int i = 0; i < p_count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the cap the particle is dropped, not queued, and no random numbers are drawn. A negative
    // maxParticles counts as 0.
    if (static_cast<int>(_particles.size()) >= std::max(0, maxParticles))
        return;
    Particle p;
    Vector2 position{0, 0}, direction{0, 1};
    switch (shape) {
    case ParticleShape::Point: {
        float a = Random01() * 2.f * Mathf::PI;
        direction = {std::cos(a), std::sin(a)};
        break;
    }
    case ParticleShape::Circle: {
        float a = Random01() * 2.f * Mathf::PI;
        direction = {std::cos(a), std::sin(a)};
        // The square root spreads particles evenly over the disc's area; without it they would
        // crowd the centre. A draw of 0.25 lands at half the radius.
        position = direction * (radius * std::sqrt(Random01()));
        break;
    }
    case ParticleShape::Cone: {
        float a = (Random01() * 2.f - 1.f) * angle * Mathf::Deg2Rad;
        // The angle is measured from straight up: 0 gives (0, 1), and an angle of 25 spreads
        // directions from -25 to 25 degrees.
        direction = {-std::sin(a), std::cos(a)};
        position = {(Random01() * 2.f - 1.f) * radius, 0.f};
        break;
    }
    case ParticleShape::Box:
        position = {(Random01() - 0.5f) * boxSize.x, (Random01() - 0.5f) * boxSize.y};
        break;
    }
    // The order of the draws from here down is part of the result: moving one changes what a given
    // seed looks like.
    float speed = startSpeed.Evaluate(Random01());
    // World particles take the object's transform once, at birth, and do not follow it afterwards.
    // The direction is normalised again so that the object's scale does not alter the speed.
    if (simulationSpace == ParticleSimulationSpace::World) {
        Transform::Affine m = transform()->LocalToWorld();
        position = {m.a * position.x + m.c * position.y + m.tx,
                    m.b * position.x + m.d * position.y + m.ty};
        direction =
            Vector2{m.a * direction.x + m.c * direction.y, m.b * direction.x + m.d * direction.y}
                .normalized();
    }
    p.position = position;
    p.velocity = direction * speed;
    // The floor keeps the lifetime above zero, because Draw divides the age by it.
    p.lifetime = std::max(1e-3f, startLifetime.Evaluate(Random01()));
    p.size = startSize.Evaluate(Random01());
    p.rotation = startRotation.Evaluate(Random01());
    p.rotationSpeed = rotationSpeed.Evaluate(Random01());
    p.color = startColor;
    _particles.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

void ParticleSystem::Simulate(float p_seconds) {
    Seed();
    float dt = std::max(0.f, p_seconds);
    float gravity = Gravity * gravityModifier;
    for (auto& p : _particles) {
        p.age += dt;
        // Gravity pulls along y of the simulation space, so in Local space it turns with the
        // object. Velocity changes before position, and the step depends on that order.
        p.velocity.y += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.rotationSpeed * dt;
    }
    // The dead go before new ones are emitted, which frees their places under maxParticles for
    // this same step.
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     _particles.end());
    if (!_playing)
        return;
    float previous = _time - startDelay;
    _time += dt;
    float current = _time - startDelay;
    if (_emitting && current > 0.f) {
        // Clips the step to the part after the delay: with a delay of 1, a step from 0.9 to 1.1
        // emits for 0 to 0.1.
        float from = std::max(previous, 0.f);
        float to = looping ? current : std::min(current, duration);
        if (to > from) {
            // Carries the fraction over so low rates still add up: 10 a second at 0.016 s owes
            // 0.16 a frame, so the seventh frame reaches 1.12, emits one and keeps 0.12.
            _emitCarry += std::max(0.f, rateOverTime) * (to - from);
            int count = static_cast<int>(_emitCarry);
            _emitCarry -= float(count);
            for (int i = 0; i < count; ++i)
                EmitOne();
            // Bursts fire once per cycle, at the first frame whose time span holds them.
            for (const auto& burst : bursts) {
                // A burst at or after the end of the cycle does not fire.
                if (burst.time < 0.f || (duration > 0.f && burst.time >= duration))
                    continue;
                int fires = 0;
                if (looping && duration > 0.f) {
                    // Finds the first cycle whose burst is not before the span, then counts those
                    // inside it. With duration 5, burst time 1 and a span of 5.9 to 6.1, k is 1
                    // and t is 6, so it fires once. A step longer than a cycle can fire several
                    // times.
                    float k = std::ceil((from - burst.time) / duration);
                    for (float t = burst.time + std::max(0.f, k) * duration; t < to; t += duration)
                        if (t >= from)
                            ++fires;
                } else if (burst.time >= from && burst.time < to) {
                    fires = 1;
                }
                for (int f = 0; f < fires; ++f)
                    for (int i = 0; i < burst.count; ++i)
                        EmitOne();
            }
        }
        if (!looping && current >= duration)
            _emitting = false;
    }
    // A run that has finished emitting still counts as playing until its last particle dies.
    if (!_emitting && _particles.empty())
        _playing = false;
}

void ParticleSystem::Draw(DrawList& p_list, const Camera&) {
    if (_particles.empty())
        return;
    Transform::Affine m = transform()->LocalToWorld();
    bool local = simulationSpace == ParticleSimulationSpace::Local;
    // The square root of the determinant is one overall scale for the quads: an object scaled by 2
    // and 8 enlarges particles by 4. World particles ignore the object's scale.
    float scale = local ? std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) : 1.f;
    // Clearing keeps the allocated memory, so the buffers are reused from frame to frame.
    _vertices.clear();
    _indices.clear();
    for (const auto& p : _particles) {
        float t = p.age / p.lifetime;
        float half =
            0.5f * p.size * Mathf::LerpUnclamped(sizeOverLifetime.x, sizeOverLifetime.y, t) * scale;
        if (half <= 0.f)
            continue;
        Vector2 c = p.position;
        if (local)
            c = {m.a * c.x + m.c * c.y + m.tx, m.b * c.x + m.d * c.y + m.ty};
        float r = p.rotation * Mathf::Deg2Rad;
        // ay is ax turned by 90 degrees, so the quad stays square at every rotation.
        Vector2 ax{std::cos(r) * half, std::sin(r) * half}, ay{-ax.y, ax.x};
        Color color = p.color * colorOverLifetime.Evaluate(t);
        int base = static_cast<int>(_vertices.size());
        _vertices.push_back({c - ax - ay, color, {0, 1}});
        _vertices.push_back({c + ax - ay, color, {1, 1}});
        _vertices.push_back({c + ax + ay, color, {1, 0}});
        _vertices.push_back({c - ax + ay, color, {0, 0}});
        // Two triangles share the diagonal from corner 0 to 2; the second quad, with base 4,
        // becomes 4, 5, 6 and 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3})
            _indices.push_back(base + i);
    }
    const Material* material = drawMaterial();
    Texture* texture = ResolveMainTexture(material, propertyBlock());
    p_list.AddTriangles({sortingOrder, m.z}, texture ? texture : DefaultParticleTexture(),
                        _vertices, _indices, effects(Color::white()));
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Base<Renderer>()
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("rotationSpeed", &ParticleSystem::rotationSpeed)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("radius", &ParticleSystem::radius)
        .Field("angle", &ParticleSystem::angle)
        .Field("boxSize", &ParticleSystem::boxSize)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
}

ENGINE_REGISTER(ParticleBurst)
ENGINE_REGISTER(ParticleSystem)

ENGINE_SESSION_RESET(ParticleSeeds) {
    // Restarts the numbering, so the first system to take a seed afterwards gets the first seed
    // again.
    seedCounter = 0;
}

} // namespace Engine
