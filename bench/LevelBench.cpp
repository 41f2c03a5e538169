// The level's cost with flocks of 1, 10, 100 and 1,000 birds: one frame of "SceneGame" (updates and
// physics, no drawing) in a dense stretch of level, where only hard patterns come, 30 units ahead,
// so that some forty obstacles (travelling, waving, turning, shaking, shooting, groups) live at
// once; the placing of one hard pattern; and one decision of the autopilot's planner.
//
// The flock flies in a packed formation with gravity off, and its layer is kept from meeting the
// obstacles' so that it keeps its size for as long as the benchmark runs: the frames measure the
// level and the flock, not a flock dying at the first wall. Free birds are left out of the patterns
// for the same reason.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "core/CryptoSystem.h"
#include "core/NotificationSystem.h"
#include "core/UserData.h"
#include "platform/physics/Collider2D.h"
#include "platform/runtime/GameObject.h"
#include "platform/data/Layers.h"
#include "platform/data/ObjectPool.h"
#include "platform/physics/Physics2D.h"
#include "platform/math/Random.h"
#include "platform/data/Resources.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/runtime/Runtime.h"
#include "platform/data/SceneLoader.h"
#include "platform/runtime/Time.h"
#include "run/Bird.h"
#include "app/autopilot/Bot.h"
#include "run/GameplayController.h"
#include "run/JoinGroup.h"
#include "run/Kill.h"
#include "run/PatternGenerator.h"
#include "run/PlayerController.h"

using namespace Tavvik;
using Engine::Vector2;

namespace {

constexpr float kSpacing = 0.3f;
constexpr int kRows = 10;

class LevelWorld {
public:
    explicit LevelWorld(int p_birds) {
        Engine::Time::Reset();
        Engine::Random::InitState(42);
        Engine::Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
        Engine::SceneLoader::Install();
        ::setenv(CryptoSystem::KeyVariable, "Bench-key-0123456789abcdefghijkl", 1);
        char pattern[] = "/tmp/tavvik-bench-XXXXXX";
        _folder = ::mkdtemp(pattern);
        UserData::SetDataFolder(_folder.string());
        _runtime.LoadSceneImmediate("SceneGame");
        if (Engine::GameObject* course = Engine::GameObject::Find("Course")) Engine::DestroyImmediate(course);
        generator = Engine::FindObjectOfType<PatternGenerator>();
        generator->m_easyWeightOverTime = generator->m_normalWeightOverTime = generator->m_hardWeightOverTime = {};
        generator->_easyWeight = generator->_normalWeight = 0.f;
        generator->_hardWeight = 1.f;
        generator->_gridSizeX = 30;
        // No free birds: the flock keeps the size it is measured at.
        const LevelObjectData& shared = *generator->m_levelObjectdata;
        _level.m_obstacles = shared.m_obstacles;
        _level.m_decorators = shared.m_decorators;
        _level.m_collectable = shared.m_collectable;
        generator->m_levelObjectdata = &_level;
        Engine::Physics2D::SetGravity({0.f, 0.f});
        Engine::Physics2D::IgnoreLayerCollision(Engine::Layers::NameToLayer("Bird"),
                                                Engine::Layers::NameToLayer("Obstacle"));
        _runtime.Frames(2);
        PlayerController::Instance()->Touch();
        _runtime.Frames(1);
        const auto* flock = GameplayController::Birds();
        while (static_cast<int>(flock->size()) > p_birds) NotificationSystem::Publish(KillEvent(flock->back().Get()));
        Engine::ObjectPool::Fill("Bird", p_birds);
        const Vector2 leader = GameplayController::PlayerPosition();
        Engine::Collider2D* touch = GameplayController::BirdLeader()->GetComponent<Engine::Collider2D>();
        for (int i = static_cast<int>(flock->size()); i < p_birds; ++i) {
            Vector2 p = leader + Vector2{-kSpacing * float(i / kRows) - 0.6f, kSpacing * float(i % kRows - kRows / 2)};
            Engine::GameObject* go = Engine::ObjectPool::Spawn("Bird", {p.x, p.y, 0.f});
            // Joined the way the game joins them: a flock member touches the free bird's sensor.
            go->GetComponentInChildren<JoinGroup>()->OnTriggerEnter2D(*touch);
        }
        // Fly into the level until it is in full swing.
        // At rest in the formation (a join hands on the leader's speed, and nothing pulls it down).
        for (const auto& bird : *flock) bird->m_physicsBody->SetVelocity({0.f, 0.f});
        _runtime.Frames(600);
    }
    ~LevelWorld() {
        _runtime.Clear();
        Engine::ObjectPool::Clear();
        Engine::Physics2D::ResetSettings();
        ::unsetenv(CryptoSystem::KeyVariable);
        std::filesystem::remove_all(_folder);
    }
    Engine::Runtime& runtime() { return _runtime; }
    int obstacles() const { return static_cast<int>(Engine::FindObjectsOfType<Kill>().size()); }

    PatternGenerator* generator = nullptr;

private:
    Engine::Runtime _runtime;
    std::filesystem::path _folder;
    LevelObjectData _level;
};

void BM_LevelFrame(benchmark::State& state) {
    const int birds = static_cast<int>(state.range(0));
    LevelWorld world(birds);
    for (auto _ : state) world.runtime().Frame(1.f / 60.f);
    state.counters["birds"] = GameplayController::BirdCount();
    state.counters["obstacles"] = world.obstacles();
    state.counters["contacts"] = Engine::Physics2D::contactCount();
    if (GameplayController::BirdCount() != birds) state.SkipWithError(("the flock changed size: " + std::to_string(GameplayController::BirdCount())).c_str());
}
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PlaceHardPattern(benchmark::State& state) {
    LevelWorld world(10);
    auto* data = Engine::Resources::Load<PatternData>("PatternData");
    std::vector<const Pattern*> hard;
    for (const Pattern& p : data->m_patterns)
        if (p.m_difficulty == PatternDifficulty::Hard) hard.push_back(&p);
    size_t next = 0;
    float x = GameplayController::PlayerPosition().x + 40.f;
    for (auto _ : state) {
        world.generator->PlacePattern(*hard[next++ % hard.size()], x);
        // Hand the copies back off the clock, so the pools stay as a run keeps them.
        state.PauseTiming();
        for (auto* kill : Engine::FindObjectsOfType<Kill>())
            if (kill->transform()->position().x > x - 30.f && !kill->transform()->parent())
                Engine::ObjectPool::Release(kill->gameObject());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlaceHardPattern)->Unit(benchmark::kMicrosecond);

// One decision of the autopilot's planner over a second of a dense level: walls of gaps every three
// units, urchins and waving wasps between them, with the leader and 0, 3 or 8 of its birds to keep
// clear (it plans for at most eight). The easy case finds a clear path at once; the search grows
// when walls leave little room.
void BM_BotDecide(benchmark::State& state) {
    BotPlanner planner;
    Engine::Random::InitState(5);
    for (int i = 0; i < 8; ++i) {
        const float x = 2.f + 3.f * i, gap = Engine::Random::Range(-1.5f, 2.f);
        BotPlanner::Shape top, bottom, urchin;
        top.box = bottom.box = true;
        top.centre = {x, gap + 1.4f + 6.f};
        bottom.centre = {x, gap - 1.4f - 6.f};
        top.half = bottom.half = {0.4f, 6.f};
        urchin.centre = {x + 1.5f, Engine::Random::Range(-2.f, 3.f)};
        urchin.half = {0.42f, 0.f};
        urchin.velocity = {-1.5f, 0.f};
        urchin.waveMagnitude = 0.9f;
        urchin.waveRate = 1.9f;
        for (const auto& s : {top, bottom, urchin}) planner.shapes.push_back(s);
    }
    BotPlanner::Flyer leader;
    leader.vx = 3.f;
    leader.gravity = -19.6f;
    leader.flapSpeed = 6.5f;
    leader.delay = 2;
    for (int i = 0; i < state.range(0); ++i) {
        BotPlanner::Flyer bird = leader;
        bird.position = {-0.7f * (i + 1), 0.3f * (i % 3) - 0.3f};
        bird.delay = 2 + 4 * (i + 1);
        planner.followers.push_back(bird);
    }
    for (auto _ : state) benchmark::DoNotOptimize(planner.Decide(leader, true));
    state.counters["nodes"] = planner.nodes();
}
BENCHMARK(BM_BotDecide)->Arg(0)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

} // namespace
