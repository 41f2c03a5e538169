// The worst frame of the game's first half minute, as the autopilot plays it from the first scene
// at 540x960: one fresh session per program, so every cache starts cold, as at a player's start.
// Counters: the worst frame by CPU of the whole process (the GL driver draws on threads of its
// own), by CPU of the main thread (the game's own work and the driver's share of it, what a
// frame waits for on an idle machine) and by wall time (for reference only: the machine is
// shared); which frame was worst by process CPU, how many frames took over 20 ms of it, and the cost of
// the frame of the first tap (which once loaded every sound). The
// frame that loads the game scene and the first tap's frame are counted like any other.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "GameSession.h"

namespace {

double CpuSeconds(clockid_t p_clock) {
    timespec t{};
    clock_gettime(p_clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_WorstFrameOfTheFirstRuns(benchmark::State& state) {
    for (auto _ : state) {
        GameSession game;
        if (!game.ok) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
        double worstCpu = 0, worstWall = 0, worstMain = 0, firstTapCpu = 0, firstTapMain = 0;
        int worstFrame = 0, over = 0;
        for (int frame = 0; frame < 1800; ++frame) {
            const double cpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            const double main0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            const auto wall0 = std::chrono::steady_clock::now();
            const int taps = Tavvik::Bot::Taps();
            game.Frame();
            const double cpu = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1000.0;
            const double main = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0) * 1000.0;
            worstMain = std::max(worstMain, main);
            if (taps == 0 && Tavvik::Bot::Taps() > 0) {
                firstTapCpu = cpu;
                firstTapMain = main;
            }
            const double wall =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0)
                    .count();
            if (cpu > worstCpu) {
                worstCpu = cpu;
                worstFrame = frame;
            }
            worstWall = std::max(worstWall, wall);
            over += cpu > 20.0 ? 1 : 0;
        }
        state.counters["worst_cpu_ms"] = worstCpu;
        state.counters["worst_wall_ms"] = worstWall;
        state.counters["worst_main_thread_ms"] = worstMain;
        state.counters["worst_frame"] = worstFrame;
        state.counters["first_tap_cpu_ms"] = firstTapCpu;
        state.counters["first_tap_main_thread_ms"] = firstTapMain;
        state.counters["frames_over_20ms_cpu"] = over;
    }
}
BENCHMARK(BM_WorstFrameOfTheFirstRuns)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
