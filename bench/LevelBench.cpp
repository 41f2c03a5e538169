// The level's cost with flocks of 1, 10, 100 and 1,000 birds: one frame of "SceneGame" (updates and
// physics, no drawing) in a dense stretch of level, where only hard patterns come, 30 units ahead,
// so that some forty obstacles (travelling, waving, turning, shaking, shooting, groups) live at
// once; the placing of one hard pattern; and one decision of the autopilot's planner.
//
// The frame is the whole of play: the flock flies in a packed formation with gravity off, meets
// the obstacles (and dies on them) and the free birds (which join it), and is tapped every twenty
// frames, all on the clock. Only the leader is kept from the obstacles, so the run never ends.
// Every twenty frames, off the clock, the flock is put back into its formation at its size:
// birds lost are replaced, birds gained let go. Nothing is written while frames are timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "LogBuffer.h"
#include "app/autopilot/Bot.h"
#include "core/CryptoSystem.h"
#include "core/NotificationSystem.h"
#include "core/UserData.h"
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
constexpr int kTapEvery = 20;    // frames between taps, about what the autopilot taps
constexpr int kLeaderLayer = 31; // a layer of its own, which obstacles do not meet

Vector2 PlaceInFlock(int p_index) {
    return {-kSpacing * float(p_index / kRows) - 0.6f,
            kSpacing * float(p_index % kRows - kRows / 2)};
}

class LevelWorld {
public:
    explicit LevelWorld(int p_birds) : _size(p_birds) {
        Engine::Time::Reset();
        Engine::Random::InitState(42);
        Engine::Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
        Engine::SceneLoader::Install();
        ::setenv(CryptoSystem::KeyVariable, "Bench-key-0123456789abcdefghijkl", 1);
        char pattern[] = "/tmp/tavvik-bench-XXXXXX";
        _folder = ::mkdtemp(pattern);
        UserData::SetDataFolder(_folder.string());
        _runtime.LoadSceneImmediate("SceneGame");
        if (Engine::GameObject* course = Engine::GameObject::Find("Course"))
            Engine::DestroyImmediate(course);
        generator = Engine::FindObjectOfType<PatternGenerator>();
        generator->m_easyWeightOverTime = generator->m_normalWeightOverTime =
            generator->m_hardWeightOverTime = {};
        generator->_easyWeight = generator->_normalWeight = 0.f;
        generator->_hardWeight = 1.f;
        generator->_gridSizeX = 30;
        Engine::Physics2D::SetGravity({0.f, 0.f});
        Engine::Physics2D::IgnoreLayerCollision(kLeaderLayer,
                                                Engine::Layers::NameToLayer("Obstacle"));
        _runtime.Frames(2);
        PlayerController::Instance()->Touch();
        _runtime.Frames(1);
        _safe.Reset(GameplayController::BirdLeader());
        _safe->gameObject()->layer = kLeaderLayer;
        Engine::ObjectPool::Fill("Bird", p_birds);
        Upkeep();
        // Fly into the level until it is in full swing.
        for (int frame = 1; frame <= 600; ++frame) {
            if (frame % kTapEvery == 1)
                PlayerController::Instance()->Touch();
            _runtime.Frame(1.f / 60.f);
            if (frame % kTapEvery == 0)
                Upkeep();
        }
    }
    // The flock back at its size, in its formation behind the leader, at rest.
    void Upkeep() {
        const auto* flock = GameplayController::Birds();
        Bird* leader = GameplayController::BirdLeader();
        while (static_cast<int>(flock->size()) > _size) {
            Bird* last = flock->back().Get();
            NotificationSystem::Publish(
                KillEvent(last == _safe.Get() ? flock->front().Get() : last));
        }
        const Vector2 at = GameplayController::PlayerPosition();
        Engine::Collider2D* touch = leader->GetComponent<Engine::Collider2D>();
        for (int i = static_cast<int>(flock->size()); i < _size; ++i) {
            const Vector2 p = at + PlaceInFlock(i);
            Engine::GameObject* go = Engine::ObjectPool::Spawn("Bird", {p.x, p.y, 0.f});
            // Joined the way the game joins them: a flock member touches the free bird's sensor.
            if (JoinGroup* join = go->GetComponentInChildren<JoinGroup>())
                join->OnTriggerEnter2D(*touch);
        }
        int slot = 0;
        for (const auto& ref : *flock) {
            Bird* bird = ref.Get();
            if (!bird)
                continue;
            if (bird != leader) {
                const Vector2 p = at + PlaceInFlock(slot++);
                bird->transform()->SetPosition({p.x, p.y, bird->transform()->position().z});
            }
            // A join hands on the leader's speed, and nothing pulls a bird down.
            bird->m_physicsBody->SetVelocity({0.f, 0.f});
        }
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
    int _size;
    Engine::Ref<Bird> _safe; // the bird that never dies, so the run goes on
    LogBuffer _log;          // made before the runtime, gone after it
    Engine::Runtime _runtime;
    std::filesystem::path _folder;
};

void BM_LevelFrame(benchmark::State& state) {
    const int birds = static_cast<int>(state.range(0));
    LevelWorld world(birds);
    PlayerController* player = PlayerController::Instance();
    long frame = 0;
    double flock = 0, contacts = 0;
    const int before = GameplayController::BirdCount();
    int changes = 0;
    for (auto _ : state) {
        if (frame % kTapEvery == 0)
            player->Touch();
        world.runtime().Frame(1.f / 60.f);
        if (++frame % kTapEvery == 0) {
            state.PauseTiming();
            flock += GameplayController::BirdCount();
            contacts += Engine::Physics2D::contactCount();
            changes += std::abs(GameplayController::BirdCount() - birds);
            world.Upkeep();
            state.ResumeTiming();
        }
    }
    const double samples = std::max<double>(1.0, double(frame / kTapEvery));
    state.counters["birds"] = frame >= kTapEvery ? flock / samples : before;
    state.counters["obstacles"] = world.obstacles();
    state.counters["contacts"] = contacts / samples;
    // Birds lost on obstacles or gained from free birds, per twenty frames.
    state.counters["flock_changes"] = changes / samples;
}
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PlaceHardPattern(benchmark::State& state) {
    LevelWorld world(10);
    auto* data = Engine::Resources::Load<PatternData>("PatternData");
    std::vector<const Pattern*> hard;
    for (const Pattern& p : data->m_patterns)
        if (p.m_difficulty == PatternDifficulty::Hard)
            hard.push_back(&p);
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
        for (const auto& s : {top, bottom, urchin})
            planner.shapes.push_back(s);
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
    for (auto _ : state)
        benchmark::DoNotOptimize(planner.Decide(leader, true));
    state.counters["nodes"] = planner.nodes();
}
BENCHMARK(BM_BotDecide)->Arg(0)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

} // namespace
