/*
 * Exercises the event bus: delivery order, dead subscribers, nested publications, handler errors
 * and allocations. Test objects subscribe themselves, a publication calls their matching
 * HandleEvent overload, and most handlers append "name:event" to the list behind g_calls, which
 * each BusTest points at its own vector. The bus is static and outlives each test, so entries of
 * dead objects can remain until their event type is published again. The global new and delete
 * operators are replaced for the whole program so that one test can count allocations.
 */
#include "core/NotificationSystem.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"

// Counts heap allocations while armed, to show that a delivery allocates nothing of its own.
namespace {
// Atomic because the operators below may run on several threads, and one test starts its own.
std::atomic<bool> g_countAllocations{false};
std::atomic<int> g_allocations{0};
} // namespace

// Every plain form is replaced so that new and delete always pair up (sanitizers check that).
namespace {
// Returns null on failure, as the nothrow forms require. The throwing forms go through
// AllocateOrThrow.
void* Allocate(std::size_t p_size) noexcept {
    if (g_countAllocations)
        ++g_allocations;
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    return std::malloc(p_size ? p_size : 1);
}
// Plain new must not return null, so a failed allocation becomes std::bad_alloc here.
void* AllocateOrThrow(std::size_t p_size) {
    if (void* p = Allocate(p_size))
        return p;
    throw std::bad_alloc();
}
} // namespace
void* operator new(std::size_t p_size) {
    return AllocateOrThrow(p_size);
}
void* operator new[](std::size_t p_size) {
    return AllocateOrThrow(p_size);
}
void* operator new(std::size_t p_size, const std::nothrow_t&) noexcept {
    return Allocate(p_size);
}
void* operator new[](std::size_t p_size, const std::nothrow_t&) noexcept {
    return Allocate(p_size);
}
// All the new forms above take their memory from malloc, so each delete form must hand it to free.
// The sized forms can ignore the size.
void operator delete(void* p_pointer) noexcept {
    std::free(p_pointer);
}
void operator delete[](void* p_pointer) noexcept {
    std::free(p_pointer);
}
void operator delete(void* p_pointer, std::size_t) noexcept {
    std::free(p_pointer);
}
void operator delete[](void* p_pointer, std::size_t) noexcept {
    std::free(p_pointer);
}
void operator delete(void* p_pointer, const std::nothrow_t&) noexcept {
    std::free(p_pointer);
}
void operator delete[](void* p_pointer, const std::nothrow_t&) noexcept {
    std::free(p_pointer);
}

namespace Tavvik {
namespace {

// Set only while a BusTest runs. The handlers that record use it without a null check, so a live
// Listener or Nester must not receive an event outside that fixture.
std::vector<std::string>* g_calls = nullptr;

// A plain engine object that records which of its handlers ran.
struct Listener : Engine::Object {
    explicit Listener(std::string p_name) { name = std::move(p_name); }
    void HandleEvent(const JoinEvent&) { g_calls->push_back(name + ":join"); }
    void HandleEvent(const KillEvent&) { g_calls->push_back(name + ":kill"); }
    // Ends the object's engine life while its memory stays valid, so a test can have a dead
    // subscriber that is not yet deleted.
    void Kill() { EndLife(); }
};

// Has no HandleEvent at all, and subscribing it must be accepted without an error.
struct NoHandlers : Engine::Object {};

class BusTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> calls;
};

TEST_F(BusTest, PublishingWithoutSubscribersDoesNothing) {
    EXPECT_NO_THROW(NotificationSystem::Publish(MissionAnimationEndEvent{}));
    NoHandlers plain;
    EXPECT_NO_THROW(NotificationSystem::Subscribe(&plain));
    EXPECT_NO_THROW(NotificationSystem::Publish(MissionAnimationEndEvent{}));
}

TEST_F(BusTest, DispatchIsByExactTypeAndLatestSubscriberFirst) {
    Listener a("a"), b("b");
    NotificationSystem::Subscribe(&a);
    NotificationSystem::Subscribe(&b);
    NotificationSystem::Publish(JoinEvent(nullptr, nullptr));
    NotificationSystem::Publish(KillEvent(nullptr));
    // One Subscribe call registers a listener for both event types. Within each type b comes first
    // because it subscribed last.
    EXPECT_EQ(calls, (std::vector<std::string>{"b:join", "a:join", "b:kill", "a:kill"}));
}

TEST_F(BusTest, SubscribingTwiceDeliversTwice) {
    Listener a("a");
    NotificationSystem::Subscribe(&a);
    NotificationSystem::Subscribe(&a);
    NotificationSystem::Publish(KillEvent(nullptr));
    // The bus does not merge repeated subscriptions: two calls make two entries, and each one
    // delivers.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:kill", "a:kill"}));
}

TEST_F(BusTest, DeadSubscriberIsSkippedAndDroppedByTheNextPublication) {
    NotificationSystem::Publish(JoinEvent(nullptr, nullptr)); // drops what earlier tests left
    // Counts are compared with this baseline because the list is shared with the other tests.
    auto before = NotificationSystem::HandlerCount<JoinEvent>();
    Listener a("a");
    auto b = std::make_unique<Listener>("b");
    NotificationSystem::Subscribe(&a);
    NotificationSystem::Subscribe(b.get());
    b->Kill();
    // Dying does not touch the list, so b is still counted. The publication below skips b and
    // removes its entry, leaving before + 1.
    EXPECT_EQ(NotificationSystem::HandlerCount<JoinEvent>(), before + 2);
    NotificationSystem::Publish(JoinEvent(nullptr, nullptr));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:join"}));
    EXPECT_EQ(NotificationSystem::HandlerCount<JoinEvent>(), before + 1);
    // Dead entries of other types wait for a publication of their own type.
    EXPECT_GE(NotificationSystem::HandlerCount<KillEvent>(), 2u);
}

TEST_F(BusTest, MissingSubscriberOrMessageIsAnArgumentError) {
    Listener* none = nullptr;
    const KillEvent* noEvent = nullptr;
    try {
        NotificationSystem::Subscribe(none);
        // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "subscriber");
    }
    try {
        NotificationSystem::Publish(noEvent);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "message");
    }
    // A pointer to a live event is delivered as the event itself.
    Listener a("a");
    NotificationSystem::Subscribe(&a);
    KillEvent kill(nullptr);
    KillEvent* pointer = &kill;
    NotificationSystem::Publish(pointer);
    EXPECT_EQ(calls, std::vector<std::string>{"a:kill"});
}

// Publishes a second event from inside a handler, or subscribes a newcomer.
struct Nester : Engine::Object {
    // Runs inside the display handler after the call is recorded, so whatever it publishes lands
    // in the middle of the outer delivery. When empty, the handler only records.
    std::function<void()> onPopupDisplay;
    std::string tag;
    void HandleEvent(const PopupDisplayEvent&) {
        g_calls->push_back(tag + ":display");
        if (onPopupDisplay)
            onPopupDisplay();
    }
    void HandleEvent(const PopupHideEvent&) { g_calls->push_back(tag + ":hide"); }
};

TEST_F(BusTest, NestedDeliveryCompletesBeforeTheOuterGoesOn) {
    Nester low, high;
    low.tag = "low";
    high.tag = "high";
    high.onPopupDisplay = [] { NotificationSystem::Publish(PopupHideEvent{}); };
    NotificationSystem::Subscribe(&low);
    NotificationSystem::Subscribe(&high);
    NotificationSystem::Publish(PopupDisplayEvent{});
    // high hears the display first and publishes the hide from its handler. That delivery reaches
    // high and then low in full before the outer one moves on to low.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"high:display", "high:hide", "low:hide", "low:display"}));
}

TEST_F(BusTest, SubscriberCreatedDuringADeliveryWaitsForTheNextOne) {
    std::vector<std::unique_ptr<Nester>> spawned;
    Nester spawner;
    spawner.tag = "spawner";
    spawner.onPopupDisplay = [&] {
        auto n = std::make_unique<Nester>();
        n->tag = "new" + std::to_string(spawned.size());
        NotificationSystem::Subscribe(n.get());
        // Keeps the newcomer alive beyond the handler. Otherwise it would be dead by the second
        // publication and nothing would be heard from it.
        spawned.push_back(std::move(n));
    };
    NotificationSystem::Subscribe(&spawner);
    NotificationSystem::Publish(PopupDisplayEvent{});
    EXPECT_EQ(calls, (std::vector<std::string>{"spawner:display"}));
    spawned.front()->onPopupDisplay = nullptr;
    calls.clear();
    NotificationSystem::Publish(PopupDisplayEvent{});
    // new0 subscribed after the spawner and so comes first. The spawner's callback runs again and
    // adds new1, which in turn misses this delivery.
    EXPECT_EQ(calls, (std::vector<std::string>{"new0:display", "spawner:display"}));
}

// A nested delivery that meets dead entries must not shift the outer walk: every live subscriber
// hears the outer event exactly once.
TEST_F(BusTest, NestedDeliveryWithDeadEntriesKeepsTheOuterWalkIntact) {
    std::vector<std::unique_ptr<Nester>> crowd;
    for (int i = 0; i < 4; ++i) {
        crowd.push_back(std::make_unique<Nester>());
        crowd.back()->tag = "n" + std::to_string(i);
        NotificationSystem::Subscribe(crowd.back().get());
    }
    Nester top;
    top.tag = "top";
    bool nested = false;
    top.onPopupDisplay = [&] {
        if (nested)
            return;
        // Set before publishing, because the nested delivery calls top again and would otherwise
        // recurse without end.
        nested = true;
        crowd[0].reset(); // dies below the outer walk's position
        crowd[1].reset();
        NotificationSystem::Publish(PopupDisplayEvent{});
    };
    NotificationSystem::Subscribe(&top);
    NotificationSystem::Publish(PopupDisplayEvent{});
    // The outer walk reaches top, whose nested publication gives top, n3 and n2. The outer walk
    // then resumes with n3 and n2. In subscription order n3 is at position 3; removing n0 and n1
    // during the nested delivery would move it to 1, and a walk going on from position 3 would
    // miss it.
    EXPECT_EQ(calls, (std::vector<std::string>{"top:display", "top:display", "n3:display",
                                               "n2:display", "n3:display", "n2:display"}));
}

struct Thrower : Engine::Object {
    void HandleEvent(const CollectEvent&) { throw std::runtime_error("handler failed"); }
};
struct Counter : Engine::Object {
    int count = 0;
    void HandleEvent(const CollectEvent&) { ++count; }
};

TEST_F(BusTest, HandlerErrorReachesThePublisherAndReleasesTheLock) {
    Counter below;
    Thrower thrower;
    NotificationSystem::Subscribe(&below);
    NotificationSystem::Subscribe(&thrower);
    EXPECT_THROW(NotificationSystem::Publish(CollectEvent{}), std::runtime_error);
    // The thrower subscribed last and is called first. Its exception ends the delivery, so the
    // earlier subscriber hears nothing.
    EXPECT_EQ(below.count, 0);
    // Another thread can take the bus again: the lock was released.
    std::thread other([] { NotificationSystem::Publish(FlapEvent{}); });
    // If the lock were still held, this join would hang. Publishing from this thread would not
    // show that, since nested publications on one thread are allowed.
    other.join();
}

struct Flapper : Engine::Object {
    int flaps = 0;
    void HandleEvent(const FlapEvent&) { ++flaps; }
};

TEST_F(BusTest, PublishAllocatesNothing) {
    std::vector<std::unique_ptr<Flapper>> flappers(10);
    for (auto& f : flappers) {
        f = std::make_unique<Flapper>();
        NotificationSystem::Subscribe(f.get());
    }
    flappers[3].reset(); // dropping a dead entry allocates nothing either
    // Removes the entry of flapper 3 and any left by earlier tests before counting starts.
    NotificationSystem::Publish(FlapEvent{});
    g_allocations = 0;
    g_countAllocations = true;
    NotificationSystem::Publish(FlapEvent{});
    // Dies while counting is on, so the next publication has to drop a dead entry without
    // allocating.
    flappers[5].reset();
    NotificationSystem::Publish(FlapEvent{});
    // Switched off before the assertions, which may allocate for themselves.
    g_countAllocations = false;
    EXPECT_EQ(g_allocations, 0);
    // One flap for each of the three publications, showing that the uncounted and counted ones
    // were all delivered.
    EXPECT_EQ(flappers[0]->flaps, 3);
}

// Scene components: a destroyed one is dead at once, an inactive one keeps hearing events.
struct Hideable : Engine::Component {
    int hides = 0;
    // Subscribes as the component is added, so the test never calls Subscribe itself.
    void Awake() override { NotificationSystem::Subscribe(this); }
    // Deactivates its own object, so the hide handler below can only run if the bus also delivers
    // to inactive components.
    void HandleEvent(const PopupDisplayEvent&) { gameObject()->SetActive(false); }
    void HandleEvent(const PopupHideEvent&) {
        ++hides;
        gameObject()->SetActive(true);
    }
};

TEST(BusComponents, InactiveComponentStillHearsAndDestroyedOneDoesNot) {
    Engine::Runtime runtime;
    auto* shown = Engine::GameObject::Create("Shown")->AddComponent<Hideable>();
    auto* doomed = Engine::GameObject::Create("Doomed")->AddComponent<Hideable>();
    NotificationSystem::Publish(PopupDisplayEvent{});
    EXPECT_FALSE(shown->gameObject()->activeSelf());
    // Taken before the destruction, because the raw pointer must not be used afterwards. The
    // reference turns false once its target is dead.
    Engine::Ref<Hideable> doomedRef(doomed);
    Engine::DestroyImmediate(doomed->gameObject());
    ASSERT_FALSE(doomedRef);
    NotificationSystem::Publish(PopupHideEvent{});
    // Only the handler changes this count, so the value 1 proves that the event arrived while the
    // object was inactive.
    EXPECT_EQ(shown->hides, 1);
    EXPECT_TRUE(shown->gameObject()->activeSelf());
}

} // namespace
} // namespace Tavvik
