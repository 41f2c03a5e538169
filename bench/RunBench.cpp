// The run's cost with flocks of 1, 10, 100 and 1,000 birds: one frame of "SceneGame" (updates and
// physics, no drawing) with the flock in the air, and one tap, which corrects every bird's flap
// against its close neighbours. The separation pass is also timed alone, with the grid and by
// comparing every pair, to show how each grows with the flock.
//
// The flock is packed as tight as a big flock flies: rows of ten birds 0.3 units apart, so every
// bird has some thirty neighbours closer than a unit. The level around it is the game's own: the
// pattern generator keeps placing obstacles, coins and free birds ahead. So that the flock keeps
// its size for as long as the benchmark runs, gravity is off and birds pass through obstacles and
// free birds (they still take coins).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "LogBuffer.h"
#include "core/CryptoSystem.h"
#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "core/UserData.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Layers.h"
#include "platform/data/ObjectPool.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "run/Bird.h"
#include "run/GameController.h"
#include "run/GameplayController.h"
#include "run/JoinGroup.h"
#include "run/PlayerController.h"

using namespace Tavvik;
using Engine::Vector2;

namespace {

constexpr float kSpacing = 0.3f;
constexpr int kRows = 10;

Vector2 PlaceInFlock(int p_index) {
    return {-kSpacing * static_cast<float>(p_index / kRows),
            kSpacing * static_cast<float>(p_index % kRows - kRows / 2)};
}

// "SceneGame" running, with a flock of p_birds in the air.
class RunWorld {
public:
    explicit RunWorld(int p_birds) {
        Engine::Time::Reset();
        Engine::Random::InitState(42);
        Engine::Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
        Engine::SceneLoader::Install();
        ::setenv(CryptoSystem::KeyVariable, "Bench-key-0123456789abcdefghijkl", 1);
        char pattern[] = "/tmp/tavvik-bench-XXXXXX";
        _folder = ::mkdtemp(pattern);
        UserData::SetDataFolder(_folder.string());
        _runtime.LoadSceneImmediate("SceneGame");
        Engine::Physics2D::SetGravity({0.f, 0.f});
        const int bird = Engine::Layers::NameToLayer("Bird");
        Engine::Physics2D::IgnoreLayerCollision(bird, Engine::Layers::NameToLayer("Obstacle"));
        Engine::Physics2D::IgnoreLayerCollision(bird, Engine::Layers::NameToLayer("Default"));
        _runtime.Frames(2);
        PlayerController::Instance()->Touch();
        _runtime.Frames(1);
        // Keep the first birds of the branch and add the rest behind the leader.
        const auto* flock = GameplayController::Birds();
        while (static_cast<int>(flock->size()) > p_birds) {
            NotificationSystem::Publish(KillEvent(flock->back().Get()));
        }
        Engine::ObjectPool::Fill("Bird", p_birds);
        const Vector2 leader = GameplayController::PlayerPosition();
        Engine::Collider2D* leaderBody =
            GameplayController::BirdLeader()->GetComponent<Engine::Collider2D>();
        for (int i = static_cast<int>(flock->size()); i < p_birds; ++i) {
            Vector2 p = leader + PlaceInFlock(i) + Vector2{-0.6f, 0.f};
            Engine::GameObject* go = Engine::ObjectPool::Spawn("Bird", {p.x, p.y, 0.f});
            // Joined the way the game joins them: a flock member touches the free bird's sensor.
            go->GetComponentInChildren<JoinGroup>()->OnTriggerEnter2D(*leaderBody);
        }
        for (const auto& bird : *flock)
            _layout.push_back(bird->transform()->localPosition());
        Repack();
        // The join texts and death bursts end before anything is measured.
        _runtime.Frames(120);
        Repack();
    }
    // Every bird back in its place in the formation, at rest.
    void Repack() {
        const auto* flock = GameplayController::Birds();
        for (size_t i = 0; i < flock->size() && i < _layout.size(); ++i) {
            Bird* bird = (*flock)[i].Get();
            bird->transform()->SetLocalPosition(_layout[i]);
            bird->m_physicsBody->SetVelocity({0.f, 0.f});
        }
    }
    ~RunWorld() {
        _runtime.Clear();
        Engine::ObjectPool::Clear();
        Engine::Physics2D::ResetSettings();
        ::unsetenv(CryptoSystem::KeyVariable);
        std::filesystem::remove_all(_folder);
    }
    Engine::Runtime& runtime() { return _runtime; }

private:
    LogBuffer _log; // made before the runtime, gone after it
    Engine::Runtime _runtime;
    std::filesystem::path _folder;
    std::vector<Engine::Vector3> _layout;
};

void BM_RunFrame(benchmark::State& state) {
    const int birds = static_cast<int>(state.range(0));
    RunWorld world(birds);
    for (auto _ : state)
        world.runtime().Frame(1.f / 60.f);
    state.counters["birds"] = GameplayController::BirdCount();
    state.counters["per_bird_ns"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * GameplayController::BirdCount(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (GameplayController::BirdCount() != birds)
        state.SkipWithError("the flock changed size");
}
BENCHMARK(BM_RunFrame)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Tap(benchmark::State& state) {
    const int birds = static_cast<int>(state.range(0));
    RunWorld world(birds);
    PlayerController* player = PlayerController::Instance();
    int taps = 0;
    for (auto _ : state) {
        player->Touch();
        // Let the queued flaps come due now and then, off the clock, so queues stay short.
        if (++taps % 500 == 0) {
            state.PauseTiming();
            world.runtime().Frames(90);
            world.Repack();
            state.ResumeTiming();
        }
    }
    state.counters["birds"] = GameplayController::BirdCount();
}
BENCHMARK(BM_Tap)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

std::vector<FlockGrid::Entry> PackedFlock(int p_birds) {
    std::vector<FlockGrid::Entry> entries;
    for (int i = 0; i < p_birds; ++i)
        entries.push_back({PlaceInFlock(i), reinterpret_cast<const Bird*>(
                                                static_cast<std::uintptr_t>(16 * (i + 1)))});
    return entries;
}

// The flock sizes the separation benchmarks compare, from one bird to ten thousand.
void FlockSizes(benchmark::internal::Benchmark* p_benchmark) {
    for (int birds : {1, 10, 100, 1000, 10000})
        p_benchmark->Arg(birds);
    p_benchmark->Unit(benchmark::kMicrosecond);
}

void BM_SeparationGrid(benchmark::State& state) {
    const auto entries = PackedFlock(static_cast<int>(state.range(0)));
    FlockGrid grid;
    for (auto _ : state) {
        grid.Build(entries);
        Vector2 sum;
        for (const auto& e : entries)
            sum += grid.Separation(e.position, e.bird);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SeparationGrid)->Apply(FlockSizes);

// What a tap does: every bird's separation at once, each close pair looked at once.
void BM_SeparationOfAll(benchmark::State& state) {
    const auto entries = PackedFlock(static_cast<int>(state.range(0)));
    FlockGrid grid;
    std::vector<Vector2> out;
    for (auto _ : state) {
        grid.Build(entries);
        grid.SeparationOfAll(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SeparationOfAll)->Apply(FlockSizes);

void BM_SeparationEveryPair(benchmark::State& state) {
    const auto entries = PackedFlock(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Vector2 sum;
        for (const auto& e : entries)
            sum += FlockGrid::SeparationBruteForce(entries, e.position, e.bird);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SeparationEveryPair)->Apply(FlockSizes);

} // namespace
