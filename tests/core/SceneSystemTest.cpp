/*
 * Drives SceneSystem through fades and flashes on simulated frames of 0.01 s and checks the
 * overlays and the scenes it asks for. SetUp builds a switcher with its two overlays and swaps two
 * static Runtime hooks, so a load only adds a name to loads, and "NoSuchScene" is the one name
 * reported as absent. A test then asks for a transition, lets time pass with Run and compares.
 */
#include <gtest/gtest.h>

#include "core/SceneSystem.h"
#include "platform/data/SceneLoader.h"
#include "platform/runtime/Log.h"

using namespace Engine;
using namespace Tavvik;

namespace {

class SceneSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Runtime::sceneBuilder = [this](const std::string& p_name) { loads.push_back(p_name); };
        Runtime::sceneExists = [](const std::string& p_name) { return p_name != "NoSuchScene"; };
        GameObject* go = GameObject::Create("SceneSystem");
        GameObject* root = GameObject::Create("Fade", go->transform());
        GameObject* flash = GameObject::Create("Flash", go->transform());
        root->SetActive(false);
        flash->SetActive(false);
        system = go->AddComponent<SceneSystem>();
        system->m_animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
        // One half of a transition takes 0.5 s. With the linear curve the expected alpha is plain
        // arithmetic: 0.25 s into a fade-out gives 0.5.
        system->m_time = 0.5f;
        system->m_root.Reset(root);
        system->m_canvasGroup.Reset(root->AddComponent<CanvasGroup>());
        system->m_rootFlash.Reset(flash);
        system->m_canvasGroupFlash.Reset(flash->AddComponent<CanvasGroup>());
    }
    // The builder set in SetUp captures this fixture, so it must not stay installed once the test
    // is over.
    void TearDown() override { SceneLoader::Install(); }

    // Steady frames: the smoothed frame time settles on the frame time itself.
    void Run(float p_seconds) { runtime.Frames(static_cast<int>(p_seconds * 100 + 0.5f), 0.01f); }

    // Declared before loads, so it is destroyed after it.
    Runtime runtime;
    SceneSystem* system = nullptr;
    std::vector<std::string> loads;
};

TEST_F(SceneSystemTest, LoadFadesOutSwitchesAndFadesIn) {
    SceneSystem::Load("SceneGame");
    EXPECT_EQ(system->fade(), FadeMode::Out);
    EXPECT_TRUE(system->m_root->activeSelf());
    Run(0.25f);
    EXPECT_NEAR(system->m_canvasGroup->alpha, 0.5f, 0.03f);
    EXPECT_TRUE(loads.empty());
    // That makes 0.55 s in all, just past the 0.5 s fade-out, so the load has happened and the
    // fade-in is under way.
    Run(0.3f);
    EXPECT_EQ(loads, std::vector<std::string>{"SceneGame"});
    EXPECT_EQ(system->fade(), FadeMode::In);
    EXPECT_TRUE(system->m_root) << "the overlay survives the load with its switcher";
    Run(0.6f);
    EXPECT_FALSE(system->m_root->activeSelf());
    EXPECT_EQ(loads.size(), 1u);
}

// The second request comes 0.2 s into the first fade-out, before "First" is loaded, so that name
// must never reach the builder. The 1.5 s leave room for a full fade-out and fade-in after it.
TEST_F(SceneSystemTest, LoadDuringAFadeOutReplacesTheFirstTransition) {
    SceneSystem::Load("First");
    Run(0.2f);
    SceneSystem::Load("Second");
    Run(1.5f);
    EXPECT_EQ(loads, std::vector<std::string>{"Second"});
    EXPECT_FALSE(system->m_root->activeSelf());
}

TEST_F(SceneSystemTest, FlashRisesForHalfItsTimeThenFallsAndHides) {
    SceneSystem::FlashEffect(1.f);
    Run(0.25f);
    EXPECT_NEAR(system->m_canvasGroupFlash->alpha, 0.5f, 0.03f);
    Run(0.25f);
    EXPECT_NEAR(system->m_canvasGroupFlash->alpha, 1.f, 0.03f);
    Run(0.25f);
    EXPECT_NEAR(system->m_canvasGroupFlash->alpha, 0.5f, 0.03f);
    EXPECT_TRUE(system->m_rootFlash->activeSelf());
    // At 1.05 s the flash of 1 s is over, with five frames to spare.
    Run(0.3f);
    EXPECT_FALSE(system->m_rootFlash->activeSelf());
}

// The resume countdown holds game time at 0: a load asked then still fades out, loads and fades in.
TEST_F(SceneSystemTest, FadesAndLoadsFinishWhileGameTimeStandsStill) {
    Run(0.2f);
    Time::timeScale = 0.f;
    SceneSystem::Load("SceneGame");
    Run(0.6f);
    EXPECT_EQ(loads, std::vector<std::string>{"SceneGame"});
    Run(0.6f);
    EXPECT_FALSE(system->m_root->activeSelf());
    // The time scale is static and would outlast this test.
    Time::timeScale = 1.f;
}

TEST_F(SceneSystemTest, AFlashOfNoTimeEndsAtOnce) {
    for (float duration : {0.f, -1.f}) {
        SceneSystem::FlashEffect(0.4f);
        Run(0.1f);
        // The 0.4 s flash is still rising here. The new one must hide the overlay within the call,
        // before another frame runs, and the old flash must not bring it back afterwards.
        SceneSystem::FlashEffect(duration);
        EXPECT_FALSE(system->m_rootFlash->activeSelf()) << duration;
        Run(0.1f);
        EXPECT_FALSE(system->m_rootFlash->activeSelf()) << duration;
        EXPECT_EQ(system->m_canvasGroupFlash->alpha, 0.f) << duration;
    }
}

// A button or a developer tool asking for a scene that is not there: one error, no fade, the
// player stays in the scene they are in.
TEST_F(SceneSystemTest, AMissingSceneDuringPlayLogsOnceAndKeepsThePlayerWhereTheyAre) {
    GameObject* button = GameObject::Create("Button");
    auto* load = button->AddComponent<LoadScene>();
    load->m_sceneName = "NoSuchScene";
    LogCapture log;
    // Four ways to ask for a scene. The log is cleared before each, so a way that reports twice,
    // or not at all, is caught.
    for (auto ask : std::vector<std::function<void()>>{[] { SceneSystem::Load("NoSuchScene"); },
                                                        [load] { load->Load(); },
                                                        [] { SceneSystem::SwitchTo("NoSuchScene"); },
                                                        [] { Runtime::Get().LoadScene("NoSuchScene"); }}) {
        log.lines.clear();
        ask();
        Run(1.5f);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("NoSuchScene"));
        EXPECT_FALSE(system->m_root->activeSelf());
        EXPECT_TRUE(loads.empty());
        // The button would be gone if the current scene had been cleared.
        EXPECT_TRUE(button->IsAlive());
    }
}

TEST_F(SceneSystemTest, AutoLoadSwitchesAfterItsDelayAndALaterSwitcherStaysIdle) {
    GameObject* second = GameObject::Create("Another");
    second->AddComponent<SceneSystem>();
    EXPECT_EQ(SceneSystem::Instance(), system);
    auto* loader = GameObject::Create("Loader")->AddComponent<LoadScene>();
    loader->m_sceneName = "SceneGame";
    loader->m_autoLoad = 2.f;
    Run(1.95f);
    // In is also what an idle switcher reports, so this shows that nothing has started 0.05 s
    // before the delay ends.
    EXPECT_EQ(system->fade(), FadeMode::In);
    Run(0.1f);
    EXPECT_EQ(system->fade(), FadeMode::Out);
    // The clock is now at 2.65 s: 2 s of delay, 0.5 s of fade-out and a margin. A single entry in
    // loads shows that the second switcher did not load as well.
    Run(0.6f);
    EXPECT_EQ(loads, std::vector<std::string>{"SceneGame"});
}

} // namespace
