#pragma once
// Game time (scaled, stops at timeScale 0), real time, and the fixed physics step.
#include <chrono>

namespace Engine {

struct Time {
    static inline float timeScale = 1.f;
    static inline float deltaTime = 0.f;          // game seconds of this frame (fixed step inside FixedUpdate)
    static inline float unscaledDeltaTime = 0.f;  // real seconds of this frame
    static inline float smoothDeltaTime = 0.f;    // deltaTime smoothed over recent frames
    // unscaledDeltaTime smoothed the same way: for what must go on while game time stands still
    // (fades, flashes), at most maximumDeltaTime a frame.
    static inline float smoothUnscaledDeltaTime = 0.f;
    static inline double time = 0.0;              // game seconds since start-up
    static inline double unscaledTime = 0.0;
    static inline double realtimeSinceStartup = 0.0;
    static inline float fixedDeltaTime = 0.02f;
    static inline double fixedTime = 0.0;
    static inline float maximumDeltaTime = 1.f / 3.f;
    static inline long frameCount = 0;
    static inline bool inFixedTimeStep = false;

    // Back to the state of a fresh start (tests).
    static void Reset() {
        timeScale = 1.f;
        deltaTime = unscaledDeltaTime = smoothDeltaTime = smoothUnscaledDeltaTime = 0.f;
        time = unscaledTime = realtimeSinceStartup = fixedTime = 0.0;
        fixedDeltaTime = 0.02f;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

// Where frame times come from: the real clock for play, a manual one for tests and headless runs.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Seconds() = 0;
};

class RealClock final : public Clock {
public:
    double Seconds() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

class ManualClock final : public Clock {
public:
    double Seconds() override { return _now; }
    void Advance(double p_seconds) { _now += p_seconds; }

private:
    double _now = 0;
};

} // namespace Engine
