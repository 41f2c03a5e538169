// The cost of one physics step in a busy run: a flock of N birds (dynamic bodies that ignore each
// other, in rows of 50) carried by a moving frame, free birds with joining sensors, a dense field
// of obstacle and coin triggers, and a water edge reshaped every frame. Reported per step and per
// bird.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/data/Layers.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/runtime/Runtime.h"

using namespace Engine;

namespace {

class BenchKill : public Component {
public:
    int hits = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++hits; }
};

struct Level {
    GameObject* frame = nullptr;
    std::vector<Rigidbody2D*> birds;
    EdgeCollider2D* water = nullptr;
    std::vector<Vector2> surface;
};

Level Build(int p_birds, float p_spacing) {
    const int birdLayer = Layers::NameToLayer("Bird");
    Physics2D::IgnoreLayerCollision(birdLayer, birdLayer);
    Level level;
    level.frame = GameObject::Create("Frame");
    for (int i = 0; i < p_birds; ++i) {
        GameObject* go = GameObject::Create("Bird", level.frame->transform());
        go->layer = birdLayer;
        go->transform()->SetLocalPosition(
            {-p_spacing * static_cast<float>(i % 50), p_spacing * static_cast<float>(i / 50), 0});
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(2);
        go->AddComponent<CircleCollider2D>()->SetRadius(0.35f);
        level.birds.push_back(rb);
    }
    for (int i = 0; i < 50; ++i) {
        GameObject* free = GameObject::Create("FreeBird");
        free->layer = birdLayer;
        free->transform()->SetPosition(
            {3.f + 2.f * static_cast<float>(i), std::sin(static_cast<float>(i)) * 3});
        free->AddComponent<Rigidbody2D>()->SetGravityScale(0);
        free->AddComponent<CircleCollider2D>()->SetRadius(0.35f);
        GameObject* join = GameObject::Create("JoinGroup", free->transform());
        auto* sensor = join->AddComponent<CircleCollider2D>();
        sensor->SetRadius(0.6f);
        sensor->SetIsTrigger(true);
    }
    for (int i = 0; i < 300; ++i) {
        GameObject* rock = GameObject::Create(i % 3 ? "Obstacle" : "Coin");
        rock->layer = i % 3 ? Layers::NameToLayer("Obstacle") : Layers::NameToLayer("Collectable");
        rock->transform()->SetPosition(
            {static_cast<float>(i) * 0.4f - 20.f, std::cos(static_cast<float>(i)) * 4});
        rock->AddComponent<BenchKill>();
        auto* box = rock->AddComponent<BoxCollider2D>();
        box->SetSize({0.5f, 1.5f});
        box->SetIsTrigger(true);
    }
    GameObject* water = GameObject::Create("Water");
    water->transform()->SetPosition({0, -6});
    level.water = water->AddComponent<EdgeCollider2D>();
    for (int i = 0; i < 50; ++i)
        level.surface.push_back({static_cast<float>(i - 25), 0});
    level.water->SetPoints(level.surface);
    return level;
}

void BM_PhysicsStep(benchmark::State& state) {
    Time::Reset();
    Physics2D::ResetSettings();
    Runtime runtime;
    Level level =
        Build(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)) / 100.f);
    runtime.Frames(2, 0.02f);
    long frame = 0;
    for (auto _ : state) {
        // What the game does between steps: the frame moves, birds flap, the water ripples.
        level.frame->transform()->Translate({0.05f, 0, 0});
        if (frame % 25 == 0)
            for (Rigidbody2D* rb : level.birds)
                rb->SetVelocity({0, 5});
        for (size_t i = 0; i < level.surface.size(); ++i)
            level.surface[i].y =
                0.2f * std::sin(0.1f * static_cast<float>(frame) + static_cast<float>(i));
        level.water->SetPoints(level.surface);
        runtime.Frame(0.02f);
        ++frame;
    }
    state.counters["per_bird"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    state.counters["contacts"] = Physics2D::contactCount();
    runtime.Clear();
    Physics2D::ResetSettings();
}
// Second argument: spacing of the flock in hundredths of a unit. 100 is a flock as the separation
// rule keeps it; 10 packs the birds so that their (ignored) shapes overlap many neighbours each.
BENCHMARK(BM_PhysicsStep)
    ->ArgsProduct({{1, 10, 100, 1000}, {100}})
    ->Args({1000, 10})
    ->ArgNames({"birds", "spacing"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
