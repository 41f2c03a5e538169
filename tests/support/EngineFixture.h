#pragma once
// The one set-up of the engine for tests: the manual clock at zero, nothing pressed, no quit
// asked, the game's content (no fixture overlay), the scene loader, default physics settings and
// a seeded random source, with a runtime of its own. After the test the runtime and the pool are
// emptied and every one of those goes back, so no test sees another's leftovers.
#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"

namespace TestSupport {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Frames of p_dt seconds (1/60 s by default).
    void Frames(int p_count, float p_dt = 1.f / 60.f) { runtime.Frames(p_count, p_dt); }
    void Seconds(float p_seconds) { Frames(static_cast<int>(p_seconds * 60.f + 0.5f)); }
    // Lets the runtime poll Input at the start of each frame (taps, keys, scripts).
    void PollInput();

    Engine::Runtime runtime;
    unsigned seed = 1234; // set before SetUp for another seed

private:
    float _maximumDeltaTime = 0.f;
};

} // namespace TestSupport
