// Reduced motion in the game scene: a death neither shakes the camera nor flashes the screen (the
// hit flash gives way to its soft fade), the thunder only dims the sky gently, a mission's flash
// is faint, and the parallax keeps its base pace however fast the run gets. Off, the game plays
// exactly as before.
#include <algorithm>
#include <cmath>

#include "AccessFixture.h"
#include "core/SceneSystem.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace AccessTest {
namespace {

// Each test runs its body with the setting off and then on, and loads the scene afresh for each
// pass. The default pass is the control: it proves that the effect can be seen by the same
// measurement that the reduced pass finds absent or weak.
class ReducedMotionTest : public AccessFixture {
protected:
    // Runs frames until the condition holds or the time is up.
    template <class F> bool RunUntil(F p_done, float p_seconds) {
        // Seconds become frames at 60 a second, so 15 s allows 900 of them. The condition is
        // tested before each frame, so one that already holds costs no frame at all.
        for (int i = 0; i < static_cast<int>(p_seconds * 60.f) && !p_done(); ++i)
            Frames(1);
        // Asked once more because the loop can end on its frame count, and a condition met in the
        // very last frame must still count as met.
        return p_done();
    }
    // A plain mean of the three channels that leaves alpha out. It only serves to compare a colour
    // with an earlier reading of the same colour.
    static float Brightness(Engine::Color p_c) { return (p_c.r + p_c.g + p_c.b) / 3.f; }
};

TEST_F(ReducedMotionTest, ADeathShakesTheCameraAndFlashesOnlyWithoutReducedMotion) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "default");
        // Set before the scene loads, so anything that reads the setting while starting up already
        // sees the right value.
        Settings::Current().reducedMotion = reduced;
        Load();
        RunTest::EventLog* log = Log();
        Engine::Animation* animation = GameController::Instance()->m_blood.Get();
        ASSERT_NE(animation, nullptr) << "the scene's hit flash";
        const std::string fade = GameController::Instance()->m_bloodFade;
        ASSERT_FALSE(fade.empty());
        ASSERT_NE(animation->clip, nullptr);
        // The flash is the clip the animation holds by default, while the fade is a second clip
        // named by the controller. Both play on the same component, so the clip name is what tells
        // them apart below.
        const std::string flash = animation->clip->clipName();
        Engine::Camera* camera = Engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        PlayerController::Instance()->Touch(); // launch, then let the flock fall
        ASSERT_TRUE(RunUntil([&] { return log->Count("Kill") > 0; }, 15.f));
        float shake = 0.f;
        bool flashed = false, faded = false;
        // Half a second is watched. Each sample is taken before the next frame runs, so the first
        // one sees the very frame in which the death was logged.
        for (int i = 0; i < 30; ++i) {
            const Vector3 local = camera->transform()->localPosition();
            // Keeps the largest distance from zero on either axis. This takes the camera's resting
            // local position as the origin, so a resting offset in the scene would be read as
            // shake.
            shake = std::max({shake, std::fabs(local.x), std::fabs(local.y)});
            flashed = flashed || animation->IsPlaying(flash);
            faded = faded || animation->IsPlaying(fade);
            Frames(1);
        }
        if (reduced) {
            // Compared exactly, because without a shake the camera must not be moved at all, not
            // merely by little.
            EXPECT_EQ(shake, 0.f);
            EXPECT_FALSE(flashed);
            EXPECT_TRUE(faded);
        } else {
            EXPECT_GT(shake, 0.01f);
            EXPECT_TRUE(flashed);
            EXPECT_FALSE(faded);
        }
    }
}

TEST_F(ReducedMotionTest, TheThunderDimsTheSkyGentlyInsteadOfFlashing) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "default");
        Settings::Current().reducedMotion = reduced;
        LoadAtPlayTime(330);
        BackgroundParallax* sky = BackgroundParallax::Instance();
        ASSERT_NE(sky, nullptr);
        const Engine::Transform* flashObject = sky->transform()->Find("Flash");
        ASSERT_NE(flashObject, nullptr);
        const auto* flash = flashObject->gameObject()->GetComponent<Engine::SpriteRenderer>();
        ASSERT_NE(flash, nullptr);
        // Read before the thunder is set off, as the reference for both the dimming and its lower
        // limit.
        const float before = Brightness(BackgroundParallax::GradientObject());
        // Clears the wait, so that the thunder falls within the 120 frames watched below.
        sky->SetCooldownThunder(0.f);
        // Starting from the undimmed value means that a sky which never darkens leaves darkest
        // equal to before, and the strict comparison below then fails.
        float darkest = before, brightestFlash = 0.f;
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            darkest = std::min(darkest, Brightness(BackgroundParallax::GradientObject()));
            brightestFlash = std::max(brightestFlash, flash->color.a);
        }
        if (reduced) {
            // The lower bound matters as much as the upper one: without it a thunder that never
            // came would pass as a gentle one.
            EXPECT_GT(brightestFlash, 0.f) << "the fade shows";
            EXPECT_LE(brightestFlash, 0.1f);
            EXPECT_LT(darkest, before);
            // The sky may lose at most three tenths of its brightness: from 0.5 it may fall to
            // 0.35 but no further.
            EXPECT_GE(darkest, 0.7f * before);
        } else {
            EXPECT_GE(brightestFlash, 0.75f);
            EXPECT_LT(darkest, 0.01f) << "the scenery goes black at the flash";
        }
    }
}

TEST_F(ReducedMotionTest, AMissionFlashIsFaint) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "default");
        Settings::Current().reducedMotion = reduced;
        Load();
        SceneSystem* scenes = SceneSystem::Instance();
        ASSERT_NE(scenes, nullptr);
        SceneSystem::FlashEffect(1.f);
        float brightest = 0.f;
        // Seventy frames are a little over a second, and the highest alpha among them is kept, so
        // the exact frame of the peak does not matter.
        for (int i = 0; i < 70; ++i) {
            Frames(1);
            brightest = std::max(brightest, scenes->m_canvasGroupFlash->alpha);
        }
        if (reduced) {
            EXPECT_LE(brightest, SceneSystem::SoftFlashPeak + 1e-4f);
        } else {
            EXPECT_GT(brightest, 0.95f);
        }
    }
}

TEST_F(ReducedMotionTest, TheParallaxKeepsItsBasePaceWhenTheRunSpeedsUp) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "default");
        Settings::Current().reducedMotion = reduced;
        Load();
        // A run at twice the base speed.
        GameplayController::Instance()->m_coefSpeed =
            Engine::AnimationCurve::Constant(0.f, 1.f, 2.f);
        // Read back through the accessor to make sure the replaced curve is really in force;
        // otherwise both passes would measure the base pace.
        ASSERT_FLOAT_EQ(GameplayController::CoefSpeed(), 2.f);
        BackgroundParallax* sky = BackgroundParallax::Instance();
        ASSERT_FALSE(sky->m_coefs.empty());
        // A copy by value, since the offsets are read again after the frames and must be compared
        // with where they stood.
        const std::vector<Engine::Vector2> start = sky->offsets();
        Frames(30);
        for (size_t i = 0; i < sky->m_coefs.size(); ++i) {
            float moved = sky->offsets()[i].x - start[i].x;
            // A layer going from 0.95 to 0.05 reads as -0.9; taking away the rounded -1 leaves the
            // true 0.1. This holds only while a layer moves less than half a texture in the thirty
            // frames.
            moved -= std::round(moved); // offsets wrap at whole textures
            // The coefficients are negative, and thirty frames are half a second. A coefficient of
            // -0.04 gives a base of 0.02, so 0.04 is expected at double speed and 0.02 with
            // reduced motion.
            const float base = -sky->m_coefs[i].x * 0.5f;
            EXPECT_NEAR(std::fabs(moved), reduced ? base : 2.f * base, 0.02f * base + 1e-5f)
                << "layer " << i;
        }
    }
}

} // namespace
} // namespace AccessTest
