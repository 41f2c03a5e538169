// The position shake: stays inside its fading amplitudes, ends where the object would be without
// it, and adds to whatever else moves the object.
#include <gtest/gtest.h>

#include "platform/math/Random.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/Tween.h"

using namespace Engine;

namespace {

// Moves by a whole unit each frame whatever the time step, so the distance counts the frames.
class Drift : public Component {
public:
    void Update() override { transform()->Translate({1, 0, 0}); }
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Random::InitState(7);
    }
    Runtime runtime;
};

TEST_F(TweenTest, ShakeFadesInsideItsAmplitudesAndEndsWhereItStarted) {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetLocalPosition({2, 3, -10});
    runtime.Frame(1.f / 60);
    Tween::ShakePosition(cam, {0.25f, 0.5f}, 0.25f);
    runtime.Frame(1.f / 60); // a component added outside Update starts on this frame
    bool moved = false;
    float lastLimit = 1e9f;
    // Pass i looks at the shake after i + 1 of its 15 frames. At i = 0 the limit is 14/15 of the
    // amplitude; at i = 13 it is 1/15, about 0.017 in x.
    for (int i = 0; i < 14; ++i) {
        Vector3 off = cam->transform()->localPosition() - Vector3{2, 3, -10};
        float remaining = std::max(0.f, 0.25f - (i + 1) / 60.f);
        float fade = remaining / 0.25f + 1e-4f;
        EXPECT_LE(std::fabs(off.x), 0.25f * fade) << i;
        EXPECT_LE(std::fabs(off.y), 0.5f * fade) << i;
        EXPECT_FLOAT_EQ(off.z, 0);
        moved |= off.sqrMagnitude() > 1e-6f;
        EXPECT_LE(fade, lastLimit);
        lastLimit = fade;
        runtime.Frame(1.f / 60);
    }
    // Without this a shake that never moved the object would meet every limit above.
    EXPECT_TRUE(moved);
    runtime.Frames(5);
    EXPECT_EQ(cam->transform()->localPosition(), Vector3(2, 3, -10));
    // The component stays on the object when its shake is over; only its state changes.
    EXPECT_FALSE(cam->GetComponent<PositionShake>()->shaking());
}

TEST_F(TweenTest, ShakeAddsToOtherMotion) {
    GameObject* go = GameObject::Create("Mover");
    go->AddComponent<Drift>();
    runtime.Frame(1.f / 60);
    Tween::ShakePosition(go, {1, 1}, 0.1f);
    // The shake lasts 6 frames of 1/60 s, so it is long over by the end.
    runtime.Frames(20);
    // 21 frames of drift, no shake left over.
    EXPECT_NEAR(go->transform()->localPosition().x, 21.f, 1e-4f);
    EXPECT_NEAR(go->transform()->localPosition().y, 0.f, 1e-5f);
}

// Sets its position outright every frame, as an animation clip does.
class Pin : public Component {
public:
    // This wipes out whatever offset the shake added on the frame before, so the shake must not
    // subtract an offset that is no longer there.
    void Update() override { transform()->SetLocalPosition({0, 1, 0}); }
};

TEST_F(TweenTest, OverlappingShakesOnAPinnedObjectNeverDrift) {
    GameObject* go = GameObject::Create("Pinned");
    go->AddComponent<Pin>();
    runtime.Frame(1.f / 60);
    // Each round starts a shake over one that is still running. An error left behind by a restart
    // would add up over 30 rounds and break the limits or the final position.
    for (int i = 0; i < 30; ++i) {
        Tween::ShakePosition(go, {0.5f, 0.5f}, 0.3f);
        runtime.Frames(2);
        Vector3 p = go->transform()->localPosition();
        EXPECT_LE(std::fabs(p.x), 0.5f) << i;
        EXPECT_LE(std::fabs(p.y - 1), 0.5f) << i;
    }
    runtime.Frames(30);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 1, 0));
}

TEST_F(TweenTest, StoppedTimeHoldsAndStopOrDisableTakesTheOffsetAway) {
    GameObject* go = GameObject::Create("Target");
    Tween::ShakePosition(go, {1, 1}, 1.f);
    runtime.Frames(3);
    Vector3 held = go->transform()->localPosition();
    // The object has to be off its place here, or the checks for holding and removing the offset
    // would prove nothing.
    ASSERT_NE(held, Vector3());
    Time::timeScale = 0;
    runtime.Frames(3);
    EXPECT_EQ(go->transform()->localPosition(), held);
    Time::timeScale = 1;
    // The offset goes inside the call itself, with no frame in between; deactivating the object
    // below does the same.
    Tween::Stop(go);
    EXPECT_EQ(go->transform()->localPosition(), Vector3());

    Tween::ShakePosition(go, {1, 1}, 1.f); // restart reuses the same shake
    EXPECT_EQ(go->GetComponents<PositionShake>().size(), 1u);
    runtime.Frames(3);
    go->SetActive(false);
    EXPECT_EQ(go->transform()->localPosition(), Vector3());
}

} // namespace
