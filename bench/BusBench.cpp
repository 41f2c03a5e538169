// Delivering one event to 1 and 10 subscribers: our bus beside Boost.Signals2 doing the same work.
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>

#include <memory>
#include <vector>

#include "core/NotificationSystem.h"

namespace {

using namespace Tavvik;

struct Listener : Engine::Object {
    int flaps = 0;
    void HandleEvent(const FlapEvent&) { ++flaps; }
    void OnFlap(const FlapEvent&) { ++flaps; }
};

// Each size gets its own event type, so the two runs do not share subscribers.
template <class E> struct Deliver {
    static void Bus(benchmark::State& p_state) {
        struct Sub : Engine::Object {
            int count = 0;
            void HandleEvent(const E&) { ++count; }
        };
        std::vector<std::unique_ptr<Sub>> subs(static_cast<size_t>(p_state.range(0)));
        for (auto& s : subs) {
            s = std::make_unique<Sub>();
            NotificationSystem::Subscribe(s.get());
        }
        for (auto _ : p_state)
            NotificationSystem::Publish(E{});
        benchmark::DoNotOptimize(subs.front()->count);
    }
};

void BM_BusPublish1(benchmark::State& p_state) {
    Deliver<CloudThunderEvent>::Bus(p_state);
}
void BM_BusPublish10(benchmark::State& p_state) {
    Deliver<CollectEvent>::Bus(p_state);
}

// The closest Boost.Signals2 setup: slots tracked through the same weak life tokens, so a
// destroyed subscriber is skipped and dropped as on our bus.
void BM_Signals2Publish(benchmark::State& p_state) {
    boost::signals2::signal<void(const FlapEvent&)> signal;
    std::vector<std::unique_ptr<Listener>> listeners(static_cast<size_t>(p_state.range(0)));
    std::vector<std::shared_ptr<char>> tokens;
    for (auto& l : listeners) {
        l = std::make_unique<Listener>();
        auto token = std::make_shared<char>(0);
        tokens.push_back(token);
        Listener* raw = l.get();
        signal.connect(
            boost::signals2::signal<void(const FlapEvent&)>::slot_type([raw](const FlapEvent& e) {
                raw->OnFlap(e);
            }).track_foreign(std::weak_ptr<char>(token)));
    }
    for (auto _ : p_state)
        signal(FlapEvent{});
    benchmark::DoNotOptimize(listeners.front()->flaps);
}

// The untracked form: Boost without any liveness check, its fastest case.
void BM_Signals2PublishUntracked(benchmark::State& p_state) {
    boost::signals2::signal<void(const FlapEvent&)> signal;
    std::vector<std::unique_ptr<Listener>> listeners(static_cast<size_t>(p_state.range(0)));
    for (auto& l : listeners) {
        l = std::make_unique<Listener>();
        Listener* raw = l.get();
        signal.connect([raw](const FlapEvent& e) { raw->OnFlap(e); });
    }
    for (auto _ : p_state)
        signal(FlapEvent{});
    benchmark::DoNotOptimize(listeners.front()->flaps);
}

} // namespace

BENCHMARK(BM_BusPublish1)->Arg(1);
BENCHMARK(BM_BusPublish10)->Arg(10);
BENCHMARK(BM_Signals2Publish)->Arg(1)->Arg(10);
BENCHMARK(BM_Signals2PublishUntracked)->Arg(1)->Arg(10);
