// Particle emission and lifetimes: rates, bursts per cycle, stopping, limits, gravity, shapes.
#include <gtest/gtest.h>

#include "platform/runtime/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/math/Random.h"
#include "platform/runtime/Runtime.h"

using namespace Engine;

namespace {

// Gives each test its own runtime and a clock started afresh. The tests step particle systems by
// hand through Run rather than through frames of the runtime, so they choose every time step
// themselves.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void TearDown() override { runtime.Clear(); }
    // Returns a system with everything quiet: no rate, no speed, and a lifetime of 100 s that
    // outlasts these runs, so the particle count equals what was emitted until a test shortens the
    // lifetime. The component has already played inside AddComponent, before playOnAwake could be
    // cleared, which is why it also has to be stopped.
    ParticleSystem* Make(bool p_playOnAwake = false) {
        GameObject* go = GameObject::Create("Particles");
        auto* particles = go->AddComponent<ParticleSystem>();
        particles->playOnAwake = p_playOnAwake;
        if (!p_playOnAwake)
            particles->Stop(); // it played when enabled
        particles->startLifetime = 100;
        particles->startSpeed = 0;
        particles->rateOverTime = 0;
        return particles;
    }
    // Ten default steps make one second, so a rate of 10 gives one particle a step.
    static void Run(ParticleSystem* p, int p_steps, float p_step = 0.1f) {
        for (int i = 0; i < p_steps; ++i)
            p->Simulate(p_step);
    }
    Runtime runtime;
};

TEST_F(ParticleSystemTest, RateEmitsOverTimeAndPlayOnAwakeStarts) {
    ParticleSystem* idle = Make(false);
    EXPECT_FALSE(idle->isPlaying());
    idle->rateOverTime = 10;
    Run(idle, 10);
    EXPECT_EQ(idle->particleCount(), 0); // not playing, not emitting

    GameObject* go = GameObject::Create("Auto");
    auto* playing = go->AddComponent<ParticleSystem>(); // plays on awake by default
    EXPECT_TRUE(playing->isPlaying());
    EXPECT_TRUE(playing->isEmitting());

    idle->Play();
    Run(idle, 10); // 1 s at 10 a second
    EXPECT_EQ(idle->particleCount(), 10);
    // The start delay holds emission back.
    ParticleSystem* delayed = Make();
    delayed->rateOverTime = 10;
    delayed->startDelay = 0.5f;
    delayed->Play();
    // One second less the 0.5 s delay leaves 0.5 s at 10 a second, so 5 particles.
    Run(delayed, 10);
    EXPECT_EQ(delayed->particleCount(), 5);
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycle) {
    struct Case {
        const char* name;
        bool looping;
        int steps;
        int expected;
    };
    // With 5 particles at 0 and 3 at 0.5 in a 1 s cycle, 0.6 s gives 5 + 3 = 8 and 1.6 s gives 8 +
    // 5 + 3 = 16. These runs end 0.1 s past a burst, so rounding in the summed steps does not
    // decide the count.
    const Case cases[] = {
        {"first frame holds the burst at 0", true, 1, 5},
        {"half a cycle adds the burst at 0.5", true, 6, 8},
        {"the next cycle repeats both", true, 16, 16},
        {"a one-shot system fires each burst once", false, 16, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* p = Make();
        p->looping = c.looping;
        p->duration = 1;
        p->bursts = {{0.f, 5}, {0.5f, 3}};
        p->Play();
        Run(p, c.steps);
        EXPECT_EQ(p->particleCount(), c.expected);
    }
    // A frame longer than a cycle fires every cycle it spans.
    ParticleSystem* p = Make();
    p->duration = 1;
    p->bursts = {{0.f, 1}};
    p->Play();
    p->Simulate(3.5f);
    EXPECT_EQ(p->particleCount(), 4); // at 0, 1, 2 and 3
}

TEST_F(ParticleSystemTest, PlayingEmittingAndStopping) {
    ParticleSystem* p = Make();
    p->looping = false;
    p->duration = 1;
    p->rateOverTime = 10;
    p->startLifetime = 0.5f;
    p->Play();
    // Emission ends after 1 s, but particles born in the last half second are still alive. Six
    // more steps, 0.6 s, outlast their 0.5 s lifetime.
    Run(p, 10);
    EXPECT_FALSE(p->isEmitting()); // the one-shot is over...
    EXPECT_TRUE(p->isPlaying());   // ...but its last particles still fly
    EXPECT_GT(p->particleCount(), 0);
    Run(p, 6);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->isStopped());

    // Stop: at once neither playing nor emitting; live particles finish their lives.
    p->looping = true;
    p->startLifetime = 1;
    p->Play();
    Run(p, 5);
    int alive = p->particleCount();
    ASSERT_GT(alive, 0);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p->isEmitting());
    // The oldest particle is about 0.5 s old with a lifetime of 1 s, so this short step must not
    // remove one. The 1.1 s that follow outlive them all, and a count of 0 then also shows that
    // nothing new was emitted.
    p->Simulate(0.05f);
    EXPECT_EQ(p->particleCount(), alive);
    Run(p, 11);
    EXPECT_EQ(p->particleCount(), 0);
    // Playing again starts over; Clear removes what flies.
    p->Play();
    Run(p, 3);
    EXPECT_EQ(p->particleCount(), 3);
    p->Clear();
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    ParticleSystem* p = Make();
    p->maxParticles = 10;
    // Emit works on a stopped system too, and what exceeds the cap is dropped, here 90 of 100.
    p->Emit(100);
    EXPECT_EQ(p->particleCount(), 10);
    // A cap of 0 means no particles at all, not an unlimited number.
    p->maxParticles = 0;
    p->Clear();
    p->Emit(5);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleSystemTest, GravityAndShapeDirection) {
    ParticleSystem* falling = Make();
    falling->gravityModifier = 1;
    falling->Emit(1);
    // The order inside a step shows in the result: exact motion over 1 s would fall 4.905, the
    // stepped sum about 5.396, far outside the tolerance.
    Run(falling, 10);
    // Velocity first, then position, every step: -9.81 * 0.01 * (1 + 2 + ... + 10).
    EXPECT_NEAR(falling->particles()[0].position.y, -9.81f * 0.55f, 1e-3f);

    // A cone of angle 0 shoots along the object's up; in world space the object's turn counts.
    ParticleSystem* cone = Make();
    cone->shape = ParticleShape::Cone;
    cone->angle = 0;
    cone->startSpeed = 2;
    cone->simulationSpace = ParticleSimulationSpace::World;
    cone->transform()->SetPosition({3, 4, 0});
    // A quarter turn takes up, (0, 1), to (-1, 0), so speed 2 becomes the velocity (-2, 0).
    cone->transform()->SetLocalRotation(90);
    cone->Emit(1);
    const auto& q = cone->particles()[0];
    EXPECT_NEAR(q.velocity.x, -2.f, 1e-4f);
    EXPECT_NEAR(q.velocity.y, 0.f, 1e-4f);
    EXPECT_NEAR(q.position.x, 3.f, 1e-4f);
    EXPECT_NEAR(q.position.y, 4.f, 1e-4f);

    // A circle of radius 1 starts particles inside it, flying outwards.
    ParticleSystem* circle = Make();
    circle->shape = ParticleShape::Circle;
    circle->radius = 1;
    circle->startSpeed = 1;
    circle->Emit(50);
    for (const auto& particle : circle->particles()) {
        EXPECT_LE(particle.position.magnitude(), 1.0001f);
        EXPECT_NEAR(particle.velocity.magnitude(), 1.f, 1e-4f);
        // Close to the centre the position is too short to give a dependable direction, so those
        // particles are left out of the outward check.
        if (particle.position.magnitude() > 0.01f)
            EXPECT_GT(Vector2::Dot(particle.position, particle.velocity), 0.f);
    }
}

TEST_F(ParticleSystemTest, SeededAndApartFromTheGameRandomSource) {
    Random::InitState(42);
    Random::State before = Random::state();
    ParticleSystem* a = Make();
    ParticleSystem* b = Make();
    for (auto* p : {a, b}) {
        // The seed is set after Make has already played and stopped the system, so Emit has to
        // draw from the seed as it stands now.
        p->randomSeed = 99;
        p->startSize = MinMaxValue(0.1f, 1.f);
        p->shape = ParticleShape::Point;
        p->startSpeed = MinMaxValue(1.f, 3.f);
        p->Emit(20);
    }
    ASSERT_EQ(a->particleCount(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(a->particles()[i].size, b->particles()[i].size);
        EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
    }
    // Emitting must not use up numbers of the game's own random source, or particles would change
    // the sequence that seeded game code gets.
    EXPECT_EQ(Random::state(), before);
}

} // namespace
