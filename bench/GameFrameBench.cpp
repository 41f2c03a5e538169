// One drawn 540x960 frame of the game as the autopilot plays it: updates, physics, drawing and the
// driver finishing the picture. CPU time is the whole process's (the GL driver draws on threads of
// its own), which is what the frame costs the machine. Counters: the screens of fill a frame
// (pixels covered by clears and drawing over the frame's area) and its draw calls.
#include <benchmark/benchmark.h>

#include "GameSession.h"

namespace {

void BM_DrawnGameFrame(benchmark::State& state) {
    GameSession game;
    if (!game.ok) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    Engine::Graphics::SetCountingFill(true);
    // Into the first run, past the title.
    for (int i = 0; i < 600; ++i)
        game.Frame();
    double fill = 0, calls = 0;
    for (auto _ : state) {
        game.Frame();
        fill += Engine::Graphics::lastFill();
        calls += Engine::Graphics::lastDrawCalls();
    }
    Engine::Graphics::SetCountingFill(false);
    state.counters["fill_screens"] = fill / double(state.iterations());
    state.counters["draw_calls"] = calls / double(state.iterations());
    state.SetLabel(Engine::Graphics::rendererName());
}
// A fixed number of frames, so every measurement sees the same stretch of play.
BENCHMARK(BM_DrawnGameFrame)->Iterations(600)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace
