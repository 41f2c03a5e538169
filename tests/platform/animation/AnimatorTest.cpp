// Animator state machines from content: triggers used up by their transitions, bools, numbers,
// exit times on one-shot and looping states, any-state transitions, cross-fades, Play and
// CrossFade at a normalised time, layers, showing the object again, and broken controllers.
#include "platform/animation/Animator.h"
#include "support/UITest.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/Log.h"
#include "platform/render/SpriteRenderer.h"

using namespace Engine;

namespace {

class AnimatorTest : public UITest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Resources::SetContentRoot(std::string(TAVVIK_FIXTURES_DIR) + "/ui");
        rig = Instantiate("UIAnimated");
        animator = rig->GetComponent<Animator>();
        box = rig->transform()->Find("Box");
    }
    std::string State(int p_layer = 0) const {
        return animator->GetCurrentAnimatorStateInfo(p_layer).name;
    }
    // Runs the machine for some seconds in frames of 1/60 s.
    void Run(float p_seconds) {
        for (float t = 0; t < p_seconds - 1e-4f; t += 1.f / 60.f)
            animator->Step(1.f / 60.f);
    }
    float X() const { return box->localPosition().x; }

    GameObject* rig = nullptr;
    Animator* animator = nullptr;
    Transform* box = nullptr;
};

TEST_F(AnimatorTest, TriggersBoolsNumbersAndExitTimesMoveThroughTheStates) {
    EXPECT_EQ(State(), "Idle");
    Run(0.5f);
    EXPECT_NEAR(box->localRotation(), 90, 1); // the idle clip spins

    animator->SetTrigger("Go");
    animator->Step(1.f / 60.f);
    EXPECT_EQ(State(), "Moving");
    EXPECT_FALSE(animator->GetBool("Go")); // used up by the transition
    Run(0.5f);
    EXPECT_NEAR(X(), 5, 0.2f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.02f);
    Run(0.52f); // the one-shot clip ends: on to Done, its last frame left on screen
    EXPECT_EQ(State(), "Done");
    EXPECT_NEAR(X(), 10, 1e-3f);

    animator->SetFloat("Power", 0.7f);
    Run(0.1f);
    EXPECT_EQ(State(), "Done");
    animator->SetFloat("Power", 0.9f);
    Run(0.05f);
    EXPECT_EQ(State(), "Strong");
    animator->SetInteger("Level", 2);
    Run(0.05f);
    EXPECT_EQ(State(), "Strong");
    animator->SetInteger("Level", 3);
    Run(0.05f);
    EXPECT_EQ(State(), "Third");

    // A trigger nothing can use yet waits for a state that can.
    animator->SetTrigger("Go");
    Run(0.1f);
    EXPECT_TRUE(animator->GetBool("Go"));
    animator->Play("Idle");
    Run(0.05f);
    EXPECT_EQ(State(), "Moving");
}

TEST_F(AnimatorTest, AnyStateTransitionsReachEveryStateButNeedLeaveToReenterThemselves) {
    animator->SetTrigger("Go");
    Run(0.3f);
    ASSERT_EQ(State(), "Moving");
    animator->SetTrigger("Stop");
    Run(0.05f);
    EXPECT_EQ(State(), "Idle");
    float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    animator->SetTrigger("Stop"); // already idle: no restart
    Run(0.1f);
    EXPECT_EQ(State(), "Idle");
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
}

TEST_F(AnimatorTest, CrossFadesBlendAndPlayOrCrossFadeStartAtANormalisedTime) {
    animator->Play("Left");
    EXPECT_NEAR(X(), -10, 1e-3f); // written at once
    animator->CrossFadeInFixedTime("Moving", 1.f, 0, 0.5f);
    EXPECT_TRUE(animator->IsInTransition(0));
    Run(0.5f); // halfway: Left at -10, Moving at its end (10), equal weights
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "Moving");
    EXPECT_NEAR(X(), 0, 0.5f);
    Run(0.55f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_NEAR(X(), 10, 1e-3f);

    // At once, a quarter of the way in (as a claim popup restarts its sequence).
    animator->CrossFade("Moving", 0.f, 0, 0.25f);
    EXPECT_EQ(State(), "Moving");
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4f);
    EXPECT_NEAR(X(), 2.5f, 1e-3f);
    animator->Play("Moving", -1, 0.5f);
    EXPECT_NEAR(X(), 5, 1e-3f);
    animator->Play("Moving"); // no time given: the playing state goes on where it is
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);

    // Leaving Open for Idle takes half a second of blending.
    animator->Play("Idle");
    animator->SetBool("Open", true);
    Run(0.05f);
    EXPECT_EQ(State(), "Open");
    EXPECT_NEAR(box->gameObject()->GetComponent<SpriteRenderer>()->color.a, 0, 1e-4f);
    animator->SetBool("Open", false);
    Run(0.25f);
    EXPECT_TRUE(animator->IsInTransition(0));
    Run(0.3f);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, LoopingStatesLeaveAtTheirExitTimeOfEachLoopAndLayersDrawOver) {
    animator->SetController(Resources::Load<AnimatorController>("animators/Loops"));
    ASSERT_EQ(animator->layerCount(), 2);
    Run(1.2f); // past the exit point (half of the two-second loop) while not ready
    EXPECT_EQ(State(), "Idle");
    animator->SetBool("Ready", true);
    Run(1.7f); // 2.9 s: the next exit point is at 3 s
    EXPECT_EQ(State(), "Idle");
    Run(0.15f);
    EXPECT_EQ(State(), "Next");
    EXPECT_EQ(State(1), "Lift");
    EXPECT_NEAR(box->localPosition().y, 4, 1e-4f);
}

TEST_F(AnimatorTest, ShowingTheObjectAgainStartsOverButKeepsTheParameters) {
    animator->SetBool("Open", true);
    animator->SetFloat("Power", 0.9f);
    Run(0.05f);
    ASSERT_EQ(State(), "Open");
    rig->SetActive(false);
    rig->SetActive(true);
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(animator->GetBool("Open"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Power"), 0.9f);
    Run(0.05f);
    EXPECT_EQ(State(), "Open");

    // Names the controller lacks are told once, and change nothing.
    LogCapture log;
    animator->SetBool("Nope", true);
    animator->SetBool("Nope", true);
    animator->Play("Nowhere");
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(State(), "Open");
}

TEST_F(AnimatorTest, BrokenControllersNameTheFileAndThePlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"BadTo", "/transitions/0/to"},
        {"BadParameter", "/transitions/0/conditions/0/parameter"},
        {"BadMode", "/layers/0/transitions/0/conditions/0/mode"},
        {"BadEndless", "/transitions/0"},
        {"BadDefault", "/defaultState"},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        try {
            Resources::Load<AnimatorController>(std::string("animators/") + name)->Validate();
            ADD_FAILURE() << "expected a content error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.jsonPath, path) << e.what();
            EXPECT_EQ(e.file, std::string("assets/animators/") + name + ".json");
        }
    }
    // A template naming a broken controller does not load.
    EXPECT_THROW(Instantiate("UIBadController"), ContentError);
}

} // namespace
