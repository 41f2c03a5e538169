// What the run's capture for the game-over preview costs a frame, as the autopilot plays: during a
// run every other frame takes a capture, so frames with and without one are measured side by side
// under the same load. CPU of the whole process (the GL driver's threads included). Counters: the
// mean frame with a capture and without, their difference (the capture's cost), and what turning
// the last capture into the preview's sprite costs (once, at the game over). At 540x960 and on a
// tall screen (1080x2340), where captures are made at half size.
#include <benchmark/benchmark.h>

#include <ctime>

#include "GameSession.h"
#include "presentation/ScreenshotSystem.h"
#include "run/GameController.h"

namespace {

using Tavvik::GameController;
using Tavvik::ScreenshotSystem;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

bool InRun() {
    return GameController::IsStarted() && !GameController::IsGameOver() &&
           !GameController::IsPaused() && !GameController::IsResuming();
}

void BM_RunCapture(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    for (auto _ : state) {
        GameSession game(1, width, height);
        if (!game.ok) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
        for (int i = 0; i < 1200 && !InRun(); ++i)
            game.Frame();
        double with = 0, without = 0;
        int withCount = 0, withoutCount = 0;
        for (int frame = 0; frame < 400; ++frame) {
            const bool capture = frame % 2 == 1;
            ScreenshotSystem* system = ScreenshotSystem::Instance();
            if (system)
                system->m_frequency = capture ? 0.f : 1e9f; // 0: this frame's timer passes it
            const bool counted = system && InRun();
            const double cpu0 = CpuMs();
            game.Frame();
            const double cpu = CpuMs() - cpu0;
            if (!counted || !InRun())
                continue;
            (capture ? with : without) += cpu;
            ++(capture ? withCount : withoutCount);
        }
        if (withCount == 0 || withoutCount == 0) {
            state.SkipWithError("the autopilot never flew");
            return;
        }
        const double cpu0 = CpuMs();
        benchmark::DoNotOptimize(ScreenshotSystem::GetSprite());
        state.counters["sprite_ms"] = CpuMs() - cpu0;
        state.counters["frame_with_capture_ms"] = with / withCount;
        state.counters["frame_without_ms"] = without / withoutCount;
        state.counters["capture_ms"] = with / withCount - without / withoutCount;
        state.counters["frames"] = withCount + withoutCount;
    }
}
BENCHMARK(BM_RunCapture)
    ->Args({540, 960})
    ->Args({1080, 2340})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
