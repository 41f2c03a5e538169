// The object pool: fill, spawn at a place, release, clear; a copy destroyed instead of released is
// never handed out again.
#include <gtest/gtest.h>

#include "DataTestTypes.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Transform.h"

using namespace Engine;
using namespace DataTest;

namespace {

// Positions are floats that went through transform arithmetic, so they are compared with a
// tolerance of 0.0001, not for equality.
bool Near(Vector3 a, Vector3 b) {
    return Vector3::Distance(a, b) < 1e-4f;
}

using PoolTest = ContentTest;

TEST_F(PoolTest, FillMakesSleepingCopiesThatWakeOnSpawn) {
    ObjectPool::Fill("FreeBird", 3);
    EXPECT_EQ(ObjectPool::IdleCount("FreeBird"), 3);
    EXPECT_EQ(LiveObjects(), 3 * 5); // each copy: root, Skin, Body, Wing, JoinGroup
    // Inactive objects are skipped unless true is passed, so the idle copies show up just in the
    // loop's call.
    EXPECT_TRUE(FindObjectsOfType<TestBird>().empty());
    for (auto* b : FindObjectsOfType<TestBird>(true))
        EXPECT_FLOAT_EQ(b->awakeDelay, -1); // not awake yet
    // The number is a target, not an amount to add: with 3 idle, asking for 2 leaves 3, not 5.
    ObjectPool::Fill("FreeBird", 2);        // already holds enough
    EXPECT_EQ(ObjectPool::IdleCount("FreeBird"), 3);

    GameObject* bird = ObjectPool::Spawn("FreeBird", {4, 5, 0}, 30);
    ASSERT_NE(bird, nullptr);
    EXPECT_TRUE(bird->activeInHierarchy());
    EXPECT_TRUE(Near(bird->transform()->position(), {4, 5, 0}));
    EXPECT_NEAR(bird->transform()->rotation(), 30, 1e-4f);
    auto* b = bird->GetComponent<TestBird>();
    // No frame has run since Spawn, so Awake ran within it: -1 has become the template's 0.25.
    EXPECT_FLOAT_EQ(b->awakeDelay, 0.25f);
    EXPECT_TRUE(Near(b->enablePosition, {4, 5, 0})); // placed before it wakes
    // Two idle copies of five objects and the spawned one still make 15 in the next check.
    EXPECT_EQ(ObjectPool::IdleCount("FreeBird"), 2);
    EXPECT_EQ(LiveObjects(), 15); // taken from the pool, not made
}

// Follows one copy through spawn, release and respawn. The equal pointers prove that it was
// reused, and the counters on its TestBird show one disable and a second enable.
TEST_F(PoolTest, ReleasedCopiesComeBackAndLeaveTheirParent) {
    GameObject* slot = GameObject::Create("Slot");
    GameObject* bird = ObjectPool::Spawn("FreeBird", {1, 0, 0}, 0, slot->transform());
    ASSERT_NE(bird, nullptr); // the pool was empty: a new copy
    EXPECT_EQ(bird->transform()->parent(), slot->transform());
    auto* b = bird->GetComponent<TestBird>();
    EXPECT_EQ(b->enables, 1);

    ObjectPool::Release(bird);
    EXPECT_FALSE(bird->activeSelf());
    EXPECT_EQ(b->disables, 1);
    // Once detached, an idle copy cannot be destroyed along with its former parent.
    EXPECT_EQ(bird->transform()->parent(), nullptr);
    EXPECT_EQ(slot->transform()->childCount(), 0);
    ObjectPool::Release(bird); // twice: still one idle copy
    EXPECT_EQ(ObjectPool::IdleCount("FreeBird"), 1);

    GameObject* again = ObjectPool::Spawn("FreeBird", {-2, 3, 0});
    EXPECT_EQ(again, bird);
    EXPECT_EQ(b->enables, 2);
    EXPECT_TRUE(Near(b->enablePosition, {-2, 3, 0}));
    EXPECT_EQ(ObjectPool::IdleCount("FreeBird"), 0);
}

// Each case ends a copy's life by another path, then spawns twice: at once, and again after a
// frame has carried out the queued destruction.
TEST_F(PoolTest, DestroyedCopiesAreNeverHandedOutAgain) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> end; // ends the copy's life one way or another
    };
    const Case cases[] = {
        {"destroyed while spawned", [](GameObject* g) { Destroy(g); }},
        {"destroyed now while spawned", [](GameObject* g) { DestroyImmediate(g); }},
        {"released, then destroyed in the same frame",
         [](GameObject* g) {
             // Destroy waits for the end of the frame, so the copy is idle and still alive when
             // the next Spawn comes. Being alive is therefore not enough for a copy to be handed
             // out.
             ObjectPool::Release(g);
             Destroy(g);
         }},
        {"released, then destroyed at once",
         [](GameObject* g) {
             ObjectPool::Release(g);
             DestroyImmediate(g);
         }},
        {"destroyed, then released",
         [](GameObject* g) {
             Destroy(g);
             ObjectPool::Release(g);
         }},
        {"its parent destroyed",
         [](GameObject* g) {
             // Nothing tells the pool here: the copy dies merely as a child of another object.
             GameObject* parent = GameObject::Create("Parent");
             g->transform()->SetParent(parent->transform());
             Destroy(parent);
         }},
    };
    for (const auto& c : cases) {
        // Copies spawned by the case before are forgotten, so each case starts with no idle ones.
        ObjectPool::Clear();
        GameObject* coin = ObjectPool::Spawn("Feather", {0, 0, 0});
        // The Ref can be asked after the object is gone; from c.end on, coin is just compared as
        // an address and never followed.
        Ref<GameObject> dead(coin);
        c.end(coin);
        // Asked before and after the end of the frame: always a live, fresh copy.
        GameObject* next = ObjectPool::Spawn("Feather", {1, 0, 0});
        EXPECT_NE(next, coin) << c.what;
        runtime.Frame(1.f / 60);
        EXPECT_FALSE(dead) << c.what;
        GameObject* later = ObjectPool::Spawn("Feather", {1, 0, 0});
        ASSERT_NE(later, nullptr) << c.what;
        EXPECT_TRUE(later->IsAlive() && !later->isDestroyQueued()) << c.what;
        // Both new copies are out, so a count of 1 would mean that the dead one was still held as
        // idle.
        EXPECT_EQ(ObjectPool::IdleCount("Feather"), 0) << c.what;
    }
}

TEST_F(PoolTest, ClearDestroysIdleCopiesAndForgetsSpawnedOnes) {
    ObjectPool::Fill("Feather", 2);
    // Taken while both copies are idle, hence the true. The checks below need Spawn to take the
    // other copy: if both Refs named one object, it could not be gone and still there.
    Ref<GameObject> idle(FindObjectsOfType<TestSprite>(true).front()->gameObject());
    Ref<GameObject> spawned(ObjectPool::Spawn("Feather", {0, 0, 0}));
    ObjectPool::Clear();
    EXPECT_EQ(ObjectPool::IdleCount("Feather"), 0);
    runtime.Frame(1.f / 60);
    EXPECT_FALSE(idle);
    ASSERT_TRUE(spawned); // stays in the scene
    EXPECT_FALSE(ObjectPool::IsPooled(spawned.Get()));
    ObjectPool::Release(spawned.Get()); // no pool knows it any more: it goes for good
    runtime.Frame(1.f / 60);
    EXPECT_FALSE(spawned);
    EXPECT_EQ(ObjectPool::IdleCount("Feather"), 0);
}

// Instantiate makes the copy outside the pool, so Release has nowhere to put it back.
TEST_F(PoolTest, ReleasingAnObjectThePoolDidNotMakeDestroysIt) {
    Ref<GameObject> placed(Instantiate("Feather"));
    ObjectPool::Release(placed.Get());
    runtime.Frame(1.f / 60);
    EXPECT_FALSE(placed);
    EXPECT_EQ(ObjectPool::IdleCount("Feather"), 0);
}

TEST_F(PoolTest, ASceneLoadTakesTheIdleCopiesAlong) {
    runtime.LoadSceneImmediate("Other");
    ObjectPool::Fill("Feather", 2);
    // Loading the same scene again still replaces its objects, idle copies included. The count
    // must fall to 0 with them, or Spawn would return an object of the old scene.
    runtime.LoadSceneImmediate("Other");
    EXPECT_EQ(ObjectPool::IdleCount("Feather"), 0);
    GameObject* fresh = ObjectPool::Spawn("Feather", {0, 0, 0});
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsAlive());
}

// An empty reference and an unknown name differ: the first quietly gives null and fills nothing,
// the second throws ContentError.
TEST_F(PoolTest, EmptyTemplateSpawnsNothing) {
    LogCapture log;
    EXPECT_EQ(ObjectPool::Spawn(TemplateRef{}, {0, 0, 0}), nullptr);
    ObjectPool::Fill(TemplateRef{}, 3);
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_THROW(ObjectPool::Spawn("Ghost", {0, 0, 0}), ContentError);
}

} // namespace
