// Movers, spinners, shakers and the behaviours that hand objects back: how they run with the run's
// state, its speed factor and the object pool.
#include <cmath>

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/data/Instantiate.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Tween.h"
#include "run/AutoRotate.h"
#include "run/AutoShake.h"
#include "run/DestroyAfterDelay.h"
#include "run/DestroyOnDistance.h"
#include "run/Move.h"
#include "run/OffsetStartAnimation.h"
#include "run/RandomizeParameter.h"
#include "run/ReleaseAfterDelay.h"
#include "run/Shoot.h"
#include "support/LevelFixture.h"

namespace LevelTest {
namespace {

using MotionTest = LevelFixture;

// Two movers with the same speed differ only in m_alwaysMove, so any difference between them comes
// from that flag.
TEST_F(MotionTest, MoveTravelsWithTheSpeedFactorOnlyWhileTheRunGoesOn) {
    MakeRun(1.5f);
    auto* waiting = Object("Waiting")->AddComponent<Move>();
    waiting->m_speed = {-2, 0, 0};
    auto* eager = Object("Eager")->AddComponent<Move>();
    eager->m_speed = {-2, 0, 0};
    eager->m_alwaysMove = true;

    Seconds(1);
    EXPECT_FLOAT_EQ(waiting->transform()->position().x, 0.f); // the run has not started
    // 2 units a second times the factor 1.5: the speed factor applies to the mover that does not
    // wait as well.
    EXPECT_NEAR(eager->transform()->position().x, -3.f, 1e-3f);

    StartRun();
    Seconds(1);
    EXPECT_NEAR(waiting->transform()->position().x, -3.f, 1e-3f); // 2 units/s x 1.5

    GameController::SetIsPaused(true);
    Seconds(1);
    EXPECT_NEAR(waiting->transform()->position().x, -3.f, 1e-3f);
    // Two seconds of travel had already brought it to -6, so the paused second added nothing:
    // m_alwaysMove overrides the wait for the start, not the pause.
    EXPECT_NEAR(eager->transform()->position().x, -6.f, 1e-3f);

    GameController::SetIsPaused(false);
    // The pause is lifted first, because a paused mover stands still and would hide what the end
    // of the run does.
    GameController::GameOver(); // motion goes on after the run has ended
    Seconds(1);
    EXPECT_NEAR(waiting->transform()->position().x, -6.f, 1e-3f);
}

// The phase grows by the frequency times pi each second, so at 0.5 a full turn of 2 pi takes four
// seconds, not two.
TEST_F(MotionTest, AWaveOfFrequencyHalfTakesFourSecondsAroundItsCentre) {
    MakeRun();
    StartRun();
    auto* move = Object("Wasp", {0, 2, 0})->AddComponent<Move>();
    move->m_sinusoidMagnitude = 1.f;
    move->m_sinusoidFrequency = 0.5f;
    // Both start well outside the expected 1 to 3, so the first sample replaces them.
    float lowest = 10, highest = -10;
    // 240 frames are the four seconds of one whole wave, so both its top and its bottom are
    // passed.
    for (int frame = 0; frame < 240; ++frame) {
        Frames(1);
        lowest = std::min(lowest, move->transform()->position().y);
        highest = std::max(highest, move->transform()->position().y);
    }
    EXPECT_NEAR(move->phase(), 2.f * Engine::Mathf::PI, 1e-3f);
    // The centre is the height of 2 where the object was made, and the magnitude of 1 reaches as
    // far above it as below.
    EXPECT_NEAR(highest, 3.f, 1e-3f);
    EXPECT_NEAR(lowest, 1.f, 1e-3f);
    Frames(1); // the frame that draws the phase of 2 pi: back on the centre line
    EXPECT_NEAR(move->transform()->position().y, 2.f, 1e-3f);
}

// A pooled copy lives many times, so whatever belongs to one life has to be taken afresh when the
// copy is enabled again.
TEST_F(MotionTest, APooledMoverWavesAboutWhereItIsSpawnedAndDrawsItsSpeedOnEveryEnable) {
    MakeRun();
    StartRun();
    GameObject* copy = ObjectPool::Spawn("UrchinWave", {5, 2, 0});
    auto* move = copy->GetComponent<Move>();
    // Set while the copy is already active, so the speeds checked further down come from the later
    // enables.
    move->m_random = true;
    move->m_speedMin = {-3, -0.5f, 0};
    move->m_speedMax = {-1, 0.5f, 0};
    Frames(5);
    EXPECT_FLOAT_EQ(move->centreHeight(), 2.f);

    ObjectPool::Release(copy);
    GameObject* again = ObjectPool::Spawn("UrchinWave", {9, -1, 0});
    // With a new copy the next checks would prove nothing; only a reused one could still carry the
    // old centre of 2.
    ASSERT_EQ(again, copy); // the same copy, from the pool
    Frames(1);
    EXPECT_FLOAT_EQ(move->centreHeight(), -1.f);
    float speeds[2];
    // Each pass reads the current speed and then switches the copy off and on for a new draw. The
    // first reading therefore belongs to the second spawn and the second one to the first toggle.
    for (float& speed : speeds) {
        EXPECT_GE(move->m_speed.x, -3.f);
        EXPECT_LE(move->m_speed.x, -1.f);
        EXPECT_GE(move->m_speed.y, -0.5f);
        EXPECT_LE(move->m_speed.y, 0.5f);
        speed = move->m_speed.x;
        copy->SetActive(false);
        copy->SetActive(true);
    }
    // The same value twice would mean the speed is not drawn again on enabling.
    EXPECT_NE(speeds[0], speeds[1]);
}

TEST_F(MotionTest, AutoRotateTurnsWhateverTheRunDoes) {
    // Deliberately made without MakeRun: the component must not need a game controller to turn.
    auto* rotate = Object("Spinner")->AddComponent<AutoRotate>();
    rotate->m_speed = 90.f;
    Seconds(1); // no run controller at all
    EXPECT_NEAR(rotate->transform()->localEulerAngles().z, 90.f, 1e-2f);
}

TEST_F(MotionTest, AutoShakeRestsForItsCooldownThenShakesWithinItsAmplitudes) {
    GameObject* urchin = Object("Urchin", {1, 2, 0});
    auto* shake = urchin->AddComponent<AutoShake>();
    shake->m_minShakeX = 0.1f;
    shake->m_maxShakeX = 0.2f;
    shake->m_minShakeY = 0.3f;
    shake->m_maxShakeY = 0.4f;
    shake->m_timeShake = 0.5f;
    // Equal limits take the chance out of the cooldown, so the first shake is due at 1.5 s and can
    // be bracketed by checks at 1.4 s and 1.6 s.
    shake->m_minCooldown = shake->m_maxCooldown = 1.f;
    Seconds(1.4f); // 0.5 s of shake time + 1 s of rest before the first one
    // The tween component is added to the object only when a shake begins, so its absence shows
    // that nothing has started.
    EXPECT_EQ(urchin->GetComponent<PositionShake>(), nullptr);
    Seconds(0.2f);
    auto* tween = urchin->GetComponent<PositionShake>();
    ASSERT_NE(tween, nullptr);
    EXPECT_TRUE(tween->shaking());
    bool moved = false;
    // These frames run from 1.6 s to just past 2 s, covering what is left of the half-second
    // shake.
    for (int frame = 0; frame < 25; ++frame) {
        Frames(1);
        Vector3 offset = urchin->transform()->localPosition() - Vector3{1, 2, 0};
        // Only the upper limits are checked, since an offset passes through smaller values on its
        // way and is zero at rest.
        EXPECT_LE(std::fabs(offset.x), 0.2f + 1e-4f);
        EXPECT_LE(std::fabs(offset.y), 0.4f + 1e-4f);
        moved = moved || offset.sqrMagnitude() > 0;
    }
    EXPECT_TRUE(moved);
    Seconds(0.2f);
    EXPECT_FALSE(tween->shaking());
    // The shake has to end exactly where it began; a small error left over each time would let the
    // obstacle wander off its place.
    EXPECT_NEAR(Vector3::Distance(urchin->transform()->localPosition(), {1, 2, 0}), 0.f, 1e-5f);
}

TEST_F(MotionTest, WhatTheFlockLeavesMoreThanFifteenUnitsBehindGoesBackToThePool) {
    MakeRun(); // the flock stands at the origin
    struct Case {
        float x;
        bool released;
    };
    // The limit itself still stays: 15 units behind is kept and 15.01 is handed back. The object
    // ahead of the flock shows that the side counts and not the distance alone.
    for (Case c : {Case{-15.f, false}, Case{-15.01f, true}, Case{3.f, false}}) {
        SCOPED_TRACE(c.x);
        ObjectPool::Fill("Urchin", 0);
        GameObject* urchin = ObjectPool::Spawn("Urchin", {c.x, 0, 0});
        Seconds(0.9f);
        EXPECT_TRUE(urchin->activeSelf()); // the first check comes after a second
        // Together with the 0.9 s before, this passes the check at one second without coming near
        // a second one.
        Seconds(0.2f);
        EXPECT_EQ(!urchin->activeSelf(), c.released);
        ObjectPool::Release(urchin);
    }
}

TEST_F(MotionTest, DestroyAfterDelayEndsTheObjectOnceAfterItsDelay) {
    // The Ref turns false once the object is gone, so it can still be asked afterwards, which a
    // plain pointer could not.
    Ref<GameObject> puff(Object("Puff"));
    puff->AddComponent<DestroyAfterDelay>(); // 2 s by default
    // The checks at 1.95 s and 2.05 s enclose the default delay of 2 s.
    Seconds(1.95f);
    EXPECT_TRUE(puff);
    Seconds(0.1f);
    EXPECT_FALSE(puff);
}

TEST_F(MotionTest, ReleaseAfterDelayTimesEverySpawnFromItsOwnStart) {
    MakeRun();
    GameObject* shot = ObjectPool::Spawn("Cannonball", {0, 0, 0}); // released after 4 s
    Seconds(3.9f);
    EXPECT_TRUE(shot->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(shot->activeSelf());
    // The shot has gone back to the pool and was not destroyed, which is why the next spawn
    // returns the same copy.
    EXPECT_EQ(ObjectPool::IdleCount("Cannonball"), 1);

    // Handed back early and spawned again: the first life's timer must not cut the second short.
    ASSERT_EQ(ObjectPool::Spawn("Cannonball", {0, 0, 0}), shot);
    Seconds(1);
    ObjectPool::Release(shot);
    Seconds(1);
    ASSERT_EQ(ObjectPool::Spawn("Cannonball", {0, 0, 0}), shot);
    // A timer left over from the earlier spawn would have run out at its four seconds, which is
    // only two seconds into this life.
    Seconds(3.5f); // 5.5 s after the earlier spawn, 3.5 s into this one
    EXPECT_TRUE(shot->activeSelf());
    // Now 4.1 s into this life, so its own timer has run out.
    Seconds(0.6f);
    EXPECT_FALSE(shot->activeSelf());
}

// Follows one pooled rock through twelve lives, each giving one look that must hold until the rock
// is enabled again.
TEST_F(MotionTest, RandomizeParameterDrawsALookOnceAfterEveryEnable) {
    MakeRun();
    GameObject* rock = ObjectPool::Spawn("Rock", {0, 0, 0});
    auto* look = rock->GetComponent<RandomizeParameter>();
    auto* drawer = rock->GetComponent<SpriteRenderer>();
    ASSERT_EQ(look->m_sprites.size(), 3u);
    std::vector<float> turns;
    for (int spawn = 0; spawn < 12; ++spawn) {
        // The look is settled within the first frame after the spawn, so it is read only then.
        Frames(1);
        float turn = rock->transform()->rotation();
        Vector3 scale = rock->transform()->localScale();
        auto sprite = drawer->sprite;
        Frames(3); // nothing changes until the next enable
        EXPECT_EQ(rock->transform()->rotation(), turn);
        EXPECT_EQ(drawer->sprite, sprite);
        EXPECT_TRUE(std::find(look->m_sprites.begin(), look->m_sprites.end(), sprite) !=
                    look->m_sprites.end());
        EXPECT_GE(scale.x, 0.9f);
        EXPECT_LE(scale.x, 1.1f);
        // One factor for both axes, so the rock changes its size but not its shape.
        EXPECT_EQ(scale.x, scale.y);
        // Brings a negative angle into 0 to 360, so that -90 and 270 count as the same turn.
        float normalised = std::fmod(turn + 360.f, 360.f);
        EXPECT_FLOAT_EQ(normalised, std::round(normalised)); // whole degrees
        turns.push_back(normalised);
        ObjectPool::Release(rock);
        ASSERT_EQ(ObjectPool::Spawn("Rock", {0, 0, 0}), rock);
    }
    // Sorted first because unique only drops equal neighbours. Twelve whole-degree draws may
    // repeat by chance, so more than six different ones are enough.
    std::sort(turns.begin(), turns.end());
    EXPECT_GT(std::unique(turns.begin(), turns.end()) - turns.begin(), 6);
}

TEST_F(MotionTest, ShootFiresEveryCooldownOutOfStepAndNotWhilePausedOrOver) {
    MakeRun();
    auto* gun = Object("Gun", {4, 1, 0})->AddComponent<Shoot>();
    gun->m_object = TemplateRef{"Cannonball"};
    gun->m_cooldown = 2.f;
    std::vector<float> shots;
    float last = 0.f;
    for (int frame = 0; frame < 60 * 9; ++frame) { // before the run starts: it fires all the same
        Frames(1);
        // The time since the last shot only falls when a shot resets it, so a drop from one frame
        // to the next marks a shot.
        if (gun->sinceLastShot() < last)
            shots.push_back(static_cast<float>(Time::time));
        last = gun->sinceLastShot();
    }
    // With the first shot within 2 s and the rest slightly over 2 s apart, the fourth comes
    // shortly after 8 s at the latest, inside the nine seconds.
    ASSERT_GE(shots.size(), 4u);
    EXPECT_LE(shots[0], 2.f + 2 * kFrame); // the first one within the first two seconds
    for (size_t i = 1; i < shots.size(); ++i) {
        // A shot goes off in the first frame after the cooldown has run out, so the gap can be up
        // to a frame longer than 2 s but never shorter, apart from rounding.
        EXPECT_GT(shots[i] - shots[i - 1], 2.f - 1e-4f);
        EXPECT_LT(shots[i] - shots[i - 1], 2.f + kFrame + 1e-4f); // plus at most a frame
    }
    // Shots leave from the gun, unturned, and fly on (each is handed back 4 s later).
    auto balls = FindObjectsOfType<Move>();
    // A ball lives for 4 s and the shots are a little over 2 s apart, so of all those fired only
    // the last two are still flying.
    ASSERT_EQ(balls.size(), 2u);
    for (Move* ball : balls) {
        EXPECT_FLOAT_EQ(ball->transform()->position().y, 1.f);
        EXPECT_LT(ball->transform()->position().x, 4.f);
        EXPECT_EQ(ball->transform()->rotation(), 0.f);
    }

    float waiting = gun->sinceLastShot();
    GameController::SetIsPaused(true);
    Seconds(3);
    // Compared exactly: the clock is stopped by the pause, not just kept from firing.
    EXPECT_EQ(gun->sinceLastShot(), waiting);
    GameController::SetIsPaused(false);
    StartRun();
    // No frame runs between the start and the end of the run, so the clock has had no chance to
    // move on and must still show the same value.
    GameController::GameOver();
    Seconds(3);
    EXPECT_EQ(gun->sinceLastShot(), waiting);
}

TEST_F(MotionTest, OffsetStartAnimationStartsCopiesOutOfStep) {
    MakeRun();
    GameObject* a = ObjectPool::Spawn("Hawk", {0, 0, 0});
    GameObject* b = ObjectPool::Spawn("Hawk", {3, 0, 0});
    Frames(1);
    // Where a hawk stands in its flapping clip, as a fraction of the clip's length.
    auto phase = [](GameObject* p_hawk) {
        Animation* animation = p_hawk->GetComponent<Animation>();
        return animation->GetState("HawkFlap")->normalizedTime();
    };
    auto* offsetA = a->GetComponent<OffsetStartAnimation>();
    EXPECT_GE(offsetA->offset(), 0.f);
    EXPECT_LE(offsetA->offset(), 1.f);
    EXPECT_TRUE(a->GetComponent<Animation>()->IsPlaying("HawkFlap"));
    // Both hawks were spawned in the same frame and would flap in step without their separate
    // offsets.
    EXPECT_GT(std::fabs(phase(a) - phase(b)), 1e-3f);
    float before = offsetA->offset();
    ObjectPool::Release(a);
    // The copy just released comes back from the pool, so offsetA now shows the start drawn for
    // its second life.
    ObjectPool::Spawn("Hawk", {0, 0, 0});
    EXPECT_NE(offsetA->offset(), before); // a new spawn, a new start

    // With a state machine: its current state restarts at the offset.
    GameObject* cannon = Object("Cannon");
    auto* animator = cannon->AddComponent<Animator>();
    animator->SetController(Resources::Load<AnimatorController>("animators/Cannon"));
    auto* offset = cannon->AddComponent<OffsetStartAnimation>();
    offset->m_animator.Reset(animator);
    // A frame comes first, so that the animator has entered its first state before that state is
    // restarted.
    Frames(1);
    offset->SetOffset(0.5f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
    // Read without another frame in between, since the state would otherwise have moved on from
    // 0.5.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
}

} // namespace
} // namespace LevelTest
