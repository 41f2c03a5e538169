// The engine's own cost: one frame over 1,000 objects of 3 components (the size of a busy run),
// reported per component per frame; and the cost of making a template copy, fresh or pooled.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/data/Data.h"
#include "platform/data/Instantiate.h"
#include "platform/data/ObjectPool.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Transform.h"

using namespace Engine;

namespace {

// Three small behaviours of the kind the game is made of.
class BenchMover : public Component {
public:
    Vector3 m_speed{0.5f, 0, 0};
    void Update() override {
        // The step is scaled by deltaTime, so speed is in units a second: at a delta of 1/60 s the
        // default 0.5 moves x by about 0.0083.
        transform()->SetLocalPosition(transform()->localPosition() + m_speed * Time::deltaTime);
    }
    // The string is the key a template uses: Thing.json below sets "m_speed" to [1, 0, 0] in place
    // of the default 0.5.
    static void Reflect(TypeBuilder<BenchMover>& t) { t.Field("m_speed", &BenchMover::m_speed); }
};

class BenchSpinner : public Component {
public:
    float m_degreesPerSecond = 90;
    void Update() override { transform()->Rotate(m_degreesPerSecond * Time::deltaTime); }
    static void Reflect(TypeBuilder<BenchSpinner>& t) {
        t.Field("m_degreesPerSecond", &BenchSpinner::m_degreesPerSecond);
    }
};

class BenchCounter : public Component {
public:
    Ref<BenchMover> m_mover;
    // Raised by both FixedUpdate and LateUpdate, so it is not a count of frames.
    int ticks = 0;
    void FixedUpdate() override { ++ticks; }
    void LateUpdate() override {
        if (m_mover)
            ++ticks;
    }
    static void Reflect(TypeBuilder<BenchCounter>& t) {
        t.Field("m_mover", &BenchCounter::m_mover);
    }
};

// Thing.json names these types as strings in its "type" entries, so a rename here must be made
// there too.
ENGINE_REGISTER(BenchMover)
ENGINE_REGISTER(BenchSpinner)
ENGINE_REGISTER(BenchCounter)

void BM_FramePerComponent(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    Time::Reset();
    Runtime runtime;
    for (int i = 0; i < objects; ++i) {
        GameObject* go = GameObject::Create("Thing");
        auto* mover = go->AddComponent<BenchMover>();
        go->AddComponent<BenchSpinner>();
        // Each counter refers to the mover on its own object, so the check in LateUpdate is part
        // of the measured work.
        go->AddComponent<BenchCounter>()->m_mover = mover;
    }
    runtime.Frame(1.f / 60); // Start runs once, outside the measurement
    for (auto _ : state)
        runtime.Frame(1.f / 60);
    const double components = 3.0 * objects;
    state.counters["components"] = components;
    // kIsRate divides the total by the elapsed time and kInvert turns that over, giving time per
    // component per frame: with 3,000 components, a 600 us frame reads as 200 ns.
    state.counters["per_component"] =
        benchmark::Counter(components * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerComponent)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A temporary content folder with one template of five objects, like a free bird.
struct BenchContent {
    // The process id keeps two programs running at once apart. Within one process the path is the
    // same each time, so only one BenchContent may live at a time.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tavvik-bench-" + std::to_string(getpid()));
    BenchContent() {
        std::filesystem::create_directories(root / "templates");
        // The stream is a temporary, closed at the end of this statement, so the file is fully
        // written before the content root moves to it.
        std::ofstream(root / "templates" / "Thing.json") << R"({ "name": "Thing",
          "components": [ { "type": "BenchMover", "m_speed": [1, 0, 0] }, { "type": "BenchSpinner" },
                          { "type": "BenchCounter", "m_mover": "#BenchMover" } ],
          "children": [ { "name": "A", "children": [ { "name": "B" }, { "name": "C" } ] },
                        { "name": "D", "components": [ { "type": "BenchCounter", "m_mover": "#BenchMover" } ] } ] })";
        Resources::SetContentRoot(root);
    }
    ~BenchContent() {
        // The root is pointed back before the folder it named is deleted.
        Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
        std::filesystem::remove_all(root);
    }
};

void BM_InstantiateTemplate(benchmark::State& state) {
    // Declared before the runtime, so destroyed after it: the folder outlasts the objects made
    // from its template.
    BenchContent content;
    Time::Reset();
    Runtime runtime;
    for (auto _ : state) {
        GameObject* go = Instantiate("Thing", Vector3{1, 2, 0}, 0.f);
        benchmark::DoNotOptimize(go);
        DestroyImmediate(go);
        // This frame is timed as well, so the result covers the copy, its destruction and one
        // frame.
        runtime.Frame(1.f / 60);
    }
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

void BM_PoolSpawnRelease(benchmark::State& state) {
    BenchContent content;
    Time::Reset();
    Runtime runtime;
    // Filled before the loop, so making these ten copies is not timed; each pass then has just one
    // out at a time.
    ObjectPool::Fill("Thing", 10);
    for (auto _ : state) {
        GameObject* go = ObjectPool::Spawn("Thing", Vector3{1, 2, 0}, 0.f);
        benchmark::DoNotOptimize(go);
        ObjectPool::Release(go);
    }
    // Emptied while the runtime and the content folder still exist, as both go when the function
    // returns.
    ObjectPool::Clear();
}
BENCHMARK(BM_PoolSpawnRelease)->Unit(benchmark::kMicrosecond);

} // namespace
