/*
 * Steps a runtime frame by frame with fixed time steps and checks when components, timers,
 * routines, destroys and scene loads get their turn. Probes write their lifecycle calls to one
 * shared log, which the table test compares whole, so a missing, extra or misplaced call fails.
 * The other tests read counters, a routine's own log or Refs, which turn false once their object
 * is gone. Objects are made through static calls and land in the fixture's runtime, which
 * Runtime::Get() also reaches. Several tests set the global time scale to 0 to tell game time from
 * real time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

using namespace Engine;

namespace {

// Shared by all probes, so the order of calls across objects shows as well. It has to be cleared
// before each scenario.
std::vector<std::string> g_calls;

// Logs each lifecycle call under its tag. onUpdate runs after the Update entry is written, so
// whatever it causes appears behind that entry.
class Probe : public Component {
public:
    Probe() = default;
    explicit Probe(std::string p_tag) : tag(std::move(p_tag)) {}
    std::string tag = "p";
    std::function<void(Probe&)> onUpdate;
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override {
        g_calls.push_back(tag + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        g_calls.clear();
    }
    Runtime runtime;
};

// The tag goes in through the constructor because Awake and OnEnable run inside AddComponent on an
// active object; a tag set afterwards would miss them and they would be logged as "p".
Probe* MakeProbe(const std::string& p_tag, Transform* p_parent = nullptr) {
    GameObject* go = GameObject::Create(p_tag, p_parent);
    return go->AddComponent<Probe>(p_tag);
}

using Calls = std::vector<std::string>;

TEST_F(RuntimeTest, LifecycleOrderTable) {
    struct Case {
        const char* name;
        std::function<void()> act;
        Calls expected;
    };
    std::vector<Case> cases = {
        {"created active: awake and enable now, start before first update",
         [] {
             MakeProbe("a");
             Runtime::Get().Frame(0.016f);
         },
         {"a.Awake", "a.OnEnable", "a.Start", "a.Update"}},
        {"created under an inactive parent: nothing until activated",
         [] {
             GameObject* parent = GameObject::Create("parent");
             parent->SetActive(false);
             MakeProbe("b", parent->transform());
             Runtime::Get().Frame(0.016f);
             // The frame before this adds nothing to the log. Activation runs Awake and OnEnable
             // at once, while Start and Update wait for the next frame.
             parent->SetActive(true);
             Runtime::Get().Frame(0.016f);
         },
         {"b.Awake", "b.OnEnable", "b.Start", "b.Update"}},
        {"disabled then enabled: OnDisable/OnEnable, start once",
         [] {
             Probe* p = MakeProbe("c");
             Runtime::Get().Frame(0.016f);
             p->SetEnabled(false);
             Runtime::Get().Frame(0.016f);
             p->SetEnabled(true);
             Runtime::Get().Frame(0.016f);
         },
         {"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.OnDisable", "c.OnEnable", "c.Update"}},
        {"destroyed during its update: disable and destroy once, at the end of the frame",
         [] {
             Probe* p = MakeProbe("d");
             // Destroy only marks the object, so its component can go on using itself for the rest
             // of the update. The second call must not lead to a second OnDisable or OnDestroy.
             p->onUpdate = [](Probe& self) {
                 Destroy(self.gameObject());
                 Destroy(self.gameObject());
                 g_calls.push_back("after-destroy");
             };
             Runtime::Get().Frame(0.016f);
             Runtime::Get().Frame(0.016f);
         },
         {"d.Awake", "d.OnEnable", "d.Start", "d.Update", "after-destroy", "d.OnDisable", "d.OnDestroy"}},
        {"added during update starts next frame",
         [] {
             Probe* p = MakeProbe("e");
             // The flag lives inside the stored lambda and keeps its value between calls, so the
             // second frame does not add another probe. In that frame f.Start comes before
             // e.Update, as pending starts run ahead of the updates.
             p->onUpdate = [added = false](Probe& self) mutable {
                 if (!added) self.gameObject()->AddComponent<Probe>("f");
                 added = true;
             };
             Runtime::Get().Frame(0.016f);
             g_calls.push_back("--");
             Runtime::Get().Frame(0.016f);
         },
         {"e.Awake", "e.OnEnable", "e.Start", "e.Update", "f.Awake", "f.OnEnable", "--", "f.Start", "e.Update",
          "f.Update"}},
        {"deactivating a parent disables the children, destroying destroys them",
         [] {
             // No frame runs here, so there is no Start or Update in the log; all of these calls
             // happen directly inside SetActive and DestroyImmediate.
             GameObject* parent = GameObject::Create("parent");
             MakeProbe("g", parent->transform());
             parent->SetActive(false);
             parent->SetActive(true);
             DestroyImmediate(parent);
         },
         {"g.Awake", "g.OnEnable", "g.OnDisable", "g.OnEnable", "g.OnDisable", "g.OnDestroy"}},
    };
    for (auto& c : cases) {
        g_calls.clear();
        c.act();
        EXPECT_EQ(g_calls, c.expected) << c.name;
        // Removes the objects of this case so that they do not step in the next one. Calls logged
        // by this are dropped by the clear at the top of the loop.
        runtime.Clear();
    }
}

TEST_F(RuntimeTest, RefsDieWithTheirObjectAtTheEndOfTheFrame) {
    Probe* p = MakeProbe("a");
    Ref<Probe> ref(p);
    Ref<GameObject> goRef(p->gameObject());
    Destroy(p->gameObject());
    EXPECT_TRUE(ref) << "alive until the end of the frame";
    // After this frame p points to a destroyed component, so only the Refs may be asked about it.
    runtime.Frame(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_TRUE(runtime.objects().empty());
}

TEST_F(RuntimeTest, DelayedDestroyUsesGameTime) {
    Probe* p = MakeProbe("a");
    Ref<Probe> ref(p);
    Destroy(p->gameObject(), 0.5f);
    runtime.Frames(20, 0.02f); // 0.4 s
    EXPECT_TRUE(ref);
    Time::timeScale = 0;
    runtime.Frames(100, 0.02f);
    EXPECT_TRUE(ref) << "paused game time holds the destroy back";
    Time::timeScale = 1;
    // Six more frames bring game time to 0.52 s, just past the 0.5 s delay; the 100 paused frames
    // counted for nothing.
    runtime.Frames(6, 0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(RuntimeTest, ActiveInHierarchyFollowsParents) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a->transform());
    a->SetActive(false);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(b->activeInHierarchy());
    // b's own switch was on all along, so leaving the inactive parent is enough to make it active
    // again.
    b->transform()->SetParent(nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("b"), b);
    EXPECT_EQ(GameObject::Find("a"), nullptr) << "inactive objects are not found";
}

TEST_F(RuntimeTest, TransformHierarchyWithRotationAndNegativeScale) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetLocalPosition({2, 1, 0});
    parent->transform()->SetLocalRotation(90);
    parent->transform()->SetLocalScale({-2, 1, 1});
    GameObject* child = GameObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    Vector3 w = child->transform()->position();
    // (1,0) scaled by -2 -> (-2,0), rotated 90 -> (0,-2), moved -> (2,-1).
    EXPECT_NEAR(w.x, 2, 1e-5);
    EXPECT_NEAR(w.y, -1, 1e-5);
    // Setting a world position has to undo the parent's move, turn and scale in that order: (5,5)
    // less (2,1) is (3,4), turned back by 90 it is (4,-3), and divided by (-2,1) the local
    // position is (-2,-3).
    child->transform()->SetPosition({5, 5, 0});
    EXPECT_NEAR(child->transform()->position().x, 5, 1e-5);
    EXPECT_NEAR(child->transform()->position().y, 5, 1e-5);
    EXPECT_FLOAT_EQ(child->transform()->rotation(), 90);
    EXPECT_FLOAT_EQ(child->transform()->lossyScale().x, -2);
    // Re-parenting keeps the world placement.
    child->transform()->SetParent(nullptr);
    EXPECT_NEAR(child->transform()->localPosition().x, 5, 1e-5);
    EXPECT_FLOAT_EQ(child->transform()->localRotation(), 90);
    EXPECT_FLOAT_EQ(child->transform()->localScale().x, -2);
}

class Ticker : public Component {
public:
    int ticks = 0, once = 0;
    void Tick() { ++ticks; }
    void Once() { ++once; }
};

TEST_F(RuntimeTest, TimersRunInGameTimeAndStopWithTheirComponent) {
    Ticker* t = GameObject::Create("t")->AddComponent<Ticker>();
    // The member function also serves as the timer's key for IsInvoking and CancelInvoke. Ticks
    // fall due at 0.1 and 0.2 s, so 0.22 s gives two.
    t->InvokeRepeating(&Ticker::Tick, 0.1f, 0.1f);
    t->Invoke(&Ticker::Once, 0.25f);
    runtime.Frames(11, 0.02f); // 0.22 s
    EXPECT_EQ(t->ticks, 2);
    Time::timeScale = 0;
    runtime.Frames(50, 0.02f);
    EXPECT_EQ(t->ticks, 2) << "no game time passes at time scale 0";
    Time::timeScale = 1;
    // Game time reaches 0.28 s: past the single call at 0.25, but short of the third tick at 0.3,
    // so ticks is still 2 when the repeat is cancelled.
    runtime.Frames(3, 0.02f);
    EXPECT_EQ(t->once, 1);
    EXPECT_TRUE(t->IsInvoking(&Ticker::Tick));
    EXPECT_FALSE(t->IsInvoking(&Ticker::Once));
    t->CancelInvoke(&Ticker::Tick);
    runtime.Frames(20, 0.02f);
    EXPECT_EQ(t->ticks, 2);
    t->InvokeRepeating(&Ticker::Tick, 0, 0.1f);
    DestroyImmediate(t->gameObject());
    runtime.Frames(20, 0.02f); // would crash if the timer outlived its owner
}

class Waiter : public Component {
public:
    std::vector<std::string> log;
    bool flag = false;
    // Passes through each kind of wait in turn and logs after each one, so the last entry tells
    // which wait the routine is held at.
    Routine Game() {
        log.push_back("start");
        co_await WaitForSeconds{0.1f};
        log.push_back("game");
        co_await WaitForSecondsRealtime{0.1f};
        log.push_back("real");
        co_await NextFrame{};
        log.push_back("next");
        // The outer routine goes on only when the child has run to its end, including the child's
        // own wait for a frame.
        co_await Child();
        log.push_back("after-child");
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("until");
        co_await EndOfFrame{};
        log.push_back("eof");
    }
    Routine Child() {
        log.push_back("child");
        co_await NextFrame{};
        log.push_back("child-end");
    }
};

TEST_F(RuntimeTest, RoutinesWaitOnGameTimeRealTimeFramesAndConditions) {
    Waiter* w = GameObject::Create("w")->AddComponent<Waiter>();
    // The routine runs up to its first wait inside StartCoroutine, so "start" is there before a
    // frame has passed.
    w->StartCoroutine(w->Game());
    EXPECT_EQ(w->log, (std::vector<std::string>{"start"}));
    Time::timeScale = 0;
    runtime.Frames(20, 0.02f);
    EXPECT_EQ(w->log.size(), 1u) << "game-time wait stands still at time scale 0";
    Time::timeScale = 1;
    runtime.Frames(6, 0.02f);
    ASSERT_EQ(w->log.size(), 2u);
    Time::timeScale = 0;
    // Real time here is the step handed to each frame, not scaled by timeScale: 6 x 0.02 s covers
    // the 0.1 s wait.
    runtime.Frames(6, 0.02f);
    EXPECT_EQ(w->log.back(), "real") << "real-time wait runs while game time is stopped";
    // Two frame waits lie ahead, one here and one in the child. The spare frames change nothing,
    // because the routine then stands at WaitUntil with flag still false.
    runtime.Frames(4, 0.02f);
    EXPECT_EQ(w->log.back(), "after-child");
    w->flag = true;
    // One frame is enough for both entries: the condition is met during the frame and the
    // EndOfFrame wait finishes at the end of the same frame.
    runtime.Frame(0.02f);
    EXPECT_EQ(w->log.back(), "eof");
    EXPECT_EQ(w->log, (std::vector<std::string>{"start", "game", "real", "next", "child", "child-end",
                                                "after-child", "until", "eof"}));
}

TEST_F(RuntimeTest, RoutinesStopWhenTheirObjectIsDestroyedOrDeactivated) {
    Waiter* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Game());
    w->gameObject()->SetActive(false);
    runtime.Frames(30, 0.02f);
    EXPECT_EQ(w->log.size(), 1u);
    // Activating the object again does not revive the old routine; a new one has to be started.
    w->gameObject()->SetActive(true);
    w->StartCoroutine(w->Game());
    DestroyImmediate(w->gameObject());
    // w is gone, so its log cannot be read. The frames run past the 0.1 s wait, where a routine
    // still alive would resume on a destroyed component.
    runtime.Frames(30, 0.02f);
}

TEST_F(RuntimeTest, SceneLoadKeepsDontDestroyOnLoadAndDefersToEndOfFrame) {
    std::vector<std::string> built;
    // Stands in for real scene building. The hook is static and captures a local by reference, so
    // it has to be taken out before the test returns.
    Runtime::sceneBuilder = [&](const std::string& p_name) {
        built.push_back(p_name);
        MakeProbe("scene-" + p_name);
    };
    const auto exists = Runtime::sceneExists;
    Runtime::sceneExists = nullptr; // every name is a scene of the fake builder
    Probe* keeper = MakeProbe("keeper");
    DontDestroyOnLoad(keeper->gameObject());
    Probe* child = MakeProbe("kept-child", keeper->transform());
    Probe* gone = MakeProbe("gone");
    Ref<Probe> keeperRef(keeper), childRef(child), goneRef(gone);
    runtime.LoadScene("Next");
    EXPECT_TRUE(built.empty()) << "loads wait for the end of the frame";
    runtime.Frame(0.016f);
    EXPECT_EQ(built, std::vector<std::string>{"Next"});
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(runtime.sceneName(), "Next");
    // The keeper, its child, which stays because its parent does, and the probe built by the new
    // scene.
    EXPECT_EQ(runtime.FindObjectsOfType<Probe>().size(), 3u);
    Runtime::sceneBuilder = nullptr;
    Runtime::sceneExists = exists;
}

} // namespace
