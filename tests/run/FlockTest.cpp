// The flock: who leads, the wave of delays, the correction of each flap, the grid that finds close
// neighbours, and how queued flaps come due.
#include <cmath>
#include <limits>

#include "RunFixture.h"
#include "platform/math/Random.h"
#include "platform/render/TextMesh.h"

namespace RunTest {
namespace {

// Correction joins the push from close neighbours with a pull of 0.5 toward the leader on an axis
// where the bird is outside its band. It drops x if that would bring the bird within a unit of the
// leader, and limits the length to 2. The rows check these rules at their limits.
TEST(FlapCorrectionTest, Table) {
    struct Case {
        const char* name;
        Vector2 position, separation, leader;
        int flock;
        Vector2 expected;
    };
    const float s = std::sqrt(2.f); // (2, 2) shortened to length 2
    // The band behind the leader is 3.5 for six birds (6 / 2 + 0.5) and 2.5 for five, since 5 / 2
    // is cut to 2. That sum does not hold for three birds: it would give 1.5, yet a bird 2 behind
    // is expected to get no pull. For the guard near the leader, -1.2 + 0.5 = -0.7 is closer than
    // one unit, so x is dropped, while -1.5 + 0.5 = -1 is just allowed.
    const std::vector<Case> cases = {
        {"nothing to correct", {-2, 0}, {0, 0}, {0, 0}, 3, {0, 0}},
        {"level neighbour pushes down (sign 0 is +1)",
         {-2, 0},
         {-0.25f, -0.25f},
         {0, 0},
         3,
         {-0.25f, -0.25f}},
        {"six birds: no pull at 3.5 behind", {-3.5f, 0}, {0, 0}, {0, 0}, 6, {0, 0}},
        {"six birds: pull beyond 3.5 behind", {-3.6f, 0}, {0, 0}, {0, 0}, 6, {0.5f, 0}},
        {"five birds: band 2.5 (integer division)", {-2.6f, 0}, {0, 0}, {0, 0}, 5, {0.5f, 0}},
        {"pulled up toward a leader above", {-2, -2}, {0, 0}, {0, 0}, 3, {0, 0.5f}},
        {"pulled down toward a leader below", {-2, 1.6f}, {0, 0}, {0, 0}, 3, {0, -0.5f}},
        {"1.5 above is inside the band", {-2, 1.5f}, {0, 0}, {0, 0}, 3, {0, 0}},
        {"never to within a unit of the leader: keeps only y",
         {-1.2f, -2},
         {0.5f, 0},
         {0, 0},
         3,
         {0, 0.5f}},
        {"a unit behind exactly is allowed", {-1.5f, 0}, {0.5f, 0}, {0, 0}, 3, {0.5f, 0}},
        {"the leader itself moves only vertically",
         {0, 0},
         {-0.25f, -0.25f},
         {0, 0},
         3,
         {0, -0.25f}},
        {"long corrections are shortened to 2", {-10, -10}, {1.5f, 1.5f}, {0, 0}, 3, {s, s}},
        {"past the leader the guard drops any x correction", {3, 0}, {0, 0}, {0, 0}, 3, {0, 0}},
    };
    for (const Case& c : cases) {
        Vector2 got = Bird::Correction(c.position, c.separation, c.leader, c.flock);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f) << c.name;
    }
}

TEST(FlockGridTest, SameSumsAsComparingEveryPair) {
    Engine::Random::InitState(99);
    // The pointers are made-up addresses that serve as identities, 16 apart so that no two are
    // equal. Nothing under test may look through them.
    std::vector<Bird*> tags(600);
    for (size_t i = 0; i < tags.size(); ++i)
        tags[i] = reinterpret_cast<Bird*>(0x1000 + 16 * i);
    // Three rounds strew 600 birds over 8 by 8 units, about nine to a unit square; three strew
    // them over 80 by 80, roughly one to ten unit squares.
    for (int round = 0; round < 6; ++round) {
        // Dense and sparse flocks, with points on cell borders, duplicates and far-off values.
        const float spread = round < 3 ? 4.f : 40.f;
        std::vector<FlockGrid::Entry> entries;
        for (size_t i = 0; i < tags.size(); ++i) {
            Vector2 p{Engine::Random::Range(-spread, spread),
                      Engine::Random::Range(-spread, spread)};
            if (i % 7 == 0)
                p = {std::round(p.x), std::round(p.y)};
            // Copies the position of the bird before it; the first has none before it, hence i >
            // 0. Two birds in one place have no direction between them, which both methods must
            // settle alike.
            if (i % 11 == 0 && i > 0)
                p = entries[i - 1].position;
            entries.push_back({p, tags[i]});
        }
        // Values far beyond a 32-bit cell number, then one that is not a number and two infinite
        // ones. The far pair is at distance zero and so still close, while for the infinite pair
        // infinity minus infinity is not a number.
        entries[5].position = {1e12f, -3e15f};
        entries[6].position = {1e12f, -3e15f};
        entries[7].position = {std::numeric_limits<float>::quiet_NaN(), 0.f};
        entries[8].position = {std::numeric_limits<float>::infinity(), 2.f};
        entries[9].position = {std::numeric_limits<float>::infinity(), 2.f};
        FlockGrid grid;
        grid.Build(entries);
        for (const auto& e : entries) {
            Vector2 fast = grid.Separation(e.position, e.bird);
            Vector2 slow = FlockGrid::SeparationBruteForce(entries, e.position, e.bird);
            // Exact equality with no tolerance. Since a NaN is unequal even to itself, this also
            // demands that birds at odd positions get ordinary numbers as their sums.
            ASSERT_EQ(fast.x, slow.x) << round << " at " << e.position.x << "," << e.position.y;
            ASSERT_EQ(fast.y, slow.y) << round << " at " << e.position.x << "," << e.position.y;
        }
    }
}

TEST(FlockGridTest, OnlyCloserThanOneCountsAndSelfNever) {
    Bird* a = reinterpret_cast<Bird*>(0x10);
    Bird* b = reinterpret_cast<Bird*>(0x20);
    Bird* c = reinterpret_cast<Bird*>(0x30);
    std::vector<FlockGrid::Entry> entries = {{{0, 0}, a}, {{0.99f, 0}, b}, {{0, 1.0f}, c}};
    FlockGrid grid;
    grid.Build(entries);
    // b, right of a and level, pushes left and down; c is exactly 1 away and does not count.
    EXPECT_EQ(grid.Separation({0, 0}, a), Vector2(-0.25f, -0.25f));
    // Seen from b, a lies to the left and so pushes right. Both get -0.25 in y, because a level
    // difference counts as +1 for either bird, so a level pair sinks together instead of parting.
    EXPECT_EQ(grid.Separation({0.99f, 0}, b), Vector2(0.25f, -0.25f));
    EXPECT_EQ(grid.Separation({0, 1.0f}, c), Vector2(0, 0));
}

// A tap works out every bird's separation at once, each close pair looked at once: the same sums,
// bird by bird, as comparing every pair, for flocks on both sides of the size where the grid takes
// over, with a leader that pushes nobody, one bird listed twice, birds on top of each other, birds
// a hair from the separation distance and points that are not numbers.
TEST(FlockGridTest, EveryBirdAtOnceGivesWhatComparingEveryPairGives) {
    struct Case {
        const char* name;
        int birds;
        float spread; // half the side of the square the birds are strewn over
    };
    // 63, 64 and 65 birds lie around the size at which the method changes. A spread of 0 starts
    // all 100 birds on one point, before the special places below are given out.
    const std::vector<Case> cases = {
        {"none", 0, 1.f},
        {"one", 1, 1.f},
        {"two", 2, 0.5f},
        {"just below the grid", 63, 2.f},
        {"the first grid", 64, 2.f},
        {"just above", 65, 2.f},
        {"dense", 1000, 6.f},
        {"sparse", 400, 60.f},
        {"all in one place", 100, 0.f},
    };
    Engine::Random::InitState(7);
    for (const Case& c : cases) {
        std::vector<FlockGrid::Entry> entries;
        for (int i = 0; i < c.birds; ++i) {
            Vector2 p{Engine::Random::Range(-c.spread, c.spread),
                      Engine::Random::Range(-c.spread, c.spread)};
            // The third value is false for the middle bird, the one that pushes nobody. In a flock
            // of one this is that single bird, as 1 / 2 is 0.
            entries.push_back({p, reinterpret_cast<Bird*>(0x1000 + 16 * i), i != c.birds / 2});
        }
        // The special places use indexes up to 32, so the small cases must stay out.
        if (c.birds >= 60) {
            // Two entries with the same pointer are the same bird: they must not push each other,
            // in one place or in two, so entries have to be told apart by bird and not by index.
            entries[3].bird = entries[2].bird; // listed twice, in one place
            entries[3].position = entries[2].position;
            entries[5].bird = entries[4].bird;         // listed twice, in two places
            entries[7].position = entries[6].position; // two birds on top of each other
            // The offsets from entry 9 are 0.9995, 1, 1.0005 and 1.001, so a comparison that
            // rounds otherwise or takes in the limit itself would show.
            for (int k = 0; k < 4; ++k) // exactly, just inside and just outside the distance
                entries[static_cast<size_t>(10 + k)].position =
                    entries[9].position + Vector2{0.9995f + 0.0005f * k, 0.f};
            // 0.36 + 0.64 = 1: a diagonal pair right at the limit, where rounding decides. All
            // three ways of counting must decide alike.
            entries[20].position = {0.6f, 0.8f};
            entries[21].position = {0.f, 0.f};
            entries[30].position = {std::numeric_limits<float>::quiet_NaN(), 0.f};
            entries[31].position = {1e30f, -1e30f};
            entries[32].position = {1e30f, -1e30f};
        }
        FlockGrid grid;
        grid.Build(entries);
        std::vector<Vector2> all;
        // Results follow the order of the entries, so a bird listed twice gets one sum for each
        // place it is listed at.
        grid.SeparationOfAll(all);
        ASSERT_EQ(all.size(), entries.size()) << c.name;
        for (size_t i = 0; i < entries.size(); ++i) {
            const Vector2 slow =
                FlockGrid::SeparationBruteForce(entries, entries[i].position, entries[i].bird);
            ASSERT_EQ(all[i].x, slow.x) << c.name << ", bird " << i;
            ASSERT_EQ(all[i].y, slow.y) << c.name << ", bird " << i;
            const Vector2 one = grid.Separation(entries[i].position, entries[i].bird);
            ASSERT_EQ(one, slow) << c.name << ", bird " << i << " asked alone";
        }
    }
}

using FlockTest = RunFixture;

// The delay is 0.1 s for each unit behind the leader: the bird at x 0 is 2 behind and waits 0.2 s.
TEST_F(FlockTest, TheFrontMostBirdLeadsAndTheOthersWaitTenthsPerUnit) {
    Flock f = MakeFlock({{0, 0}, {1, 0}, {2, 0}});
    Frames(1);
    ASSERT_EQ(GameplayController::BirdCount(), 3);
    Bird* leader = GameplayController::BirdLeader();
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader, f.flock->m_birds[2].Get());
    EXPECT_FLOAT_EQ(f.flock->m_birds[0]->m_delay, 0.2f);
    EXPECT_FLOAT_EQ(f.flock->m_birds[1]->m_delay, 0.1f);
    EXPECT_FLOAT_EQ(leader->m_delay, 0.f);
    EXPECT_EQ(GameplayController::PlayerPosition(), Vector3(2, 0, 0));
}

TEST_F(FlockTest, BetweenLevelBirdsTheLaterOneLeads) {
    Flock f = MakeFlock({{1, 0}, {1, 2}});
    Frames(1);
    EXPECT_EQ(GameplayController::BirdLeader(), f.flock->m_birds[1].Get());
}

TEST_F(FlockTest, TheLeadersDeathHandsTheLeadToTheFrontMostSurvivor) {
    Flock f = MakeFlock({{0, 0}, {1, 0}, {2, 0}});
    Frames(1);
    Bird* second = f.flock->m_birds[1].Get();
    // No frame runs between the event and the checks: the new leader and the delays must be in
    // place when Publish returns.
    NotificationSystem::Publish(KillEvent(GameplayController::BirdLeader()));
    EXPECT_EQ(GameplayController::BirdCount(), 2);
    EXPECT_EQ(GameplayController::BirdLeader(), second);
    EXPECT_FLOAT_EQ(second->m_delay, 0.f);
    EXPECT_FLOAT_EQ(f.flock->m_birds[0]->m_delay, 0.1f);
}

TEST_F(FlockTest, ALoneBirdLeadsAndItsDeathEndsTheRun) {
    EventLog* log = Log();
    Flock f = MakeFlock({{0, 0}});
    Frames(1);
    f.player->Touch();
    EXPECT_TRUE(GameController::IsStarted());
    EXPECT_FLOAT_EQ(GameplayController::BirdLeader()->m_delay, 0.f);
    NotificationSystem::Publish(KillEvent(GameplayController::BirdLeader()));
    EXPECT_EQ(GameplayController::BirdCount(), 0);
    EXPECT_TRUE(GameController::IsGameOver());
    EXPECT_EQ(log->Count("GameOver"), 0) << "the result comes a second later";
    // The run counts as over once the last bird is gone, but listeners hear of it later, so the
    // extra 0.05 s leaves room past the full second.
    Seconds(1.05f);
    EXPECT_EQ(log->Count("GameOver"), 1);
}

TEST_F(FlockTest, FlapsComeDueWithEachBirdsDelay) {
    Flock f = MakeFlock({{0, 0}, {2, 0}});
    Frames(1);
    f.player->Touch(); // starts the run and flaps
    Bird* back = f.flock->m_birds[0].Get();
    Bird* leader = f.flock->m_birds[1].Get();
    ASSERT_FLOAT_EQ(back->m_delay, 0.2f);
    EXPECT_EQ(leader->Commands().size(), 1u);
    Frames(1);
    EXPECT_TRUE(leader->Commands().empty()) << "the leader flaps in the first frame after the tap";
    EXPECT_GT(leader->m_physicsBody->velocity().y, 0.f);
    // The flap turns the bird to 10, and the same frame already takes off one sixtieth of a second
    // at 10 per second, giving about 9.83.
    EXPECT_FLOAT_EQ(leader->Orientation(), 10.f - 10.f / 60.f);
    // 0.2 s of game time is reached in the 12th frame (11 frames are 0.183 s).
    Frames(10);
    EXPECT_EQ(back->Commands().size(), 1u);
    Frames(1);
    EXPECT_TRUE(back->Commands().empty());
}

// Three units behind means a delay of 0.3 s, or 18 frames, so after 3 frames the first flap is
// still waiting when the second is queued. The vector is kept once per bird and not with each
// queued flap.
TEST_F(FlockTest, TwoTapsWithinADelayQueueTwoFlapsThatBothUseTheLatestVector) {
    Flock f = MakeFlock({{0, 0}, {3, 0}});
    Frames(1);
    f.player->Touch();
    Bird* back = f.flock->m_birds[0].Get();
    Frames(3);
    f.player->Touch();
    EXPECT_EQ(back->Commands().size(), 2u);
    // The second tap finds the back bird 3 units behind: pulled forward.
    EXPECT_FLOAT_EQ(back->NextFlap().x, 0.5f);
}

TEST_F(FlockTest, SpeedsAreClampedAndHeightsBounded) {
    EventLog* log = Log();
    Flock f = MakeFlock({{0, 0}});
    Frames(1);
    f.player->Touch();
    Bird* bird = f.flock->m_birds[0].Get();
    bird->m_physicsBody->SetVelocity({0, -50});
    Frames(1);
    EXPECT_GE(bird->m_physicsBody->velocity().y, -10.f - 0.5f)
        << "at most one step of gravity past -10";
    bird->transform()->SetPosition({0, 14, 0});
    Frames(1);
    EXPECT_LE(bird->transform()->position().y, 10.f);
    // Above, a bird is held at 10; this far below, it is killed. As it is the only bird, the flock
    // is then empty.
    bird->transform()->SetPosition({0, -10.5f, 0});
    Frames(1);
    EXPECT_EQ(log->Count("Kill"), 1);
    EXPECT_EQ(GameplayController::BirdCount(), 0);
}

TEST_F(FlockTest, AFreeBirdJoiningAheadLeadsAndShowsTheNewSize) {
    Flock f = MakeFlock({{0, 0}, {1, 0}});
    f.flock->m_feedbackCapture = Engine::TemplateRef{"FeedbackJoin"};
    Frames(1);
    f.player->Touch();
    Bird* free = MakeBird({4, 0});
    Frames(1);
    // Published by hand, so no camera, sensor or touch is needed and the flock's own handling of a
    // join is what is tested.
    NotificationSystem::Publish(JoinEvent(free, nullptr));
    EXPECT_EQ(GameplayController::BirdCount(), 3);
    EXPECT_EQ(GameplayController::BirdLeader(), free);
    EXPECT_FLOAT_EQ(free->GravityScale(), 2.f);
    EXPECT_EQ(free->transform()->parent(), f.frame->transform());
    EXPECT_NEAR(f.flock->m_birds[0]->m_delay, 0.4f, 0.01f) << "4 units behind the new leader";
    auto texts = Engine::FindObjectsOfType<Engine::TextMesh>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "x3");
    // A second join of the same bird changes nothing.
    NotificationSystem::Publish(JoinEvent(free, nullptr));
    EXPECT_EQ(GameplayController::BirdCount(), 3);
}

TEST_F(FlockTest, AKillOutsideTheFlockOnlyReturnsTheBird) {
    EventLog* log = Log();
    Flock f = MakeFlock({{0, 0}, {1, 0}});
    f.flock->m_feedbackDeath = Engine::TemplateRef{"FeedbackDeath"};
    Frames(1);
    Engine::ObjectPool::Fill("FreeBird", 1);
    GameObject* free = Engine::ObjectPool::Spawn("FreeBird", {5, 0, 0});
    Frames(1);
    NotificationSystem::Publish(KillEvent(free->GetComponent<Bird>()));
    EXPECT_EQ(GameplayController::BirdCount(), 2);
    EXPECT_FALSE(GameController::IsGameOver());
    EXPECT_FALSE(free->activeSelf()) << "back in the pool";
    EXPECT_EQ(Engine::ObjectPool::IdleCount("FreeBird"), 1);
    EXPECT_EQ(Engine::GameObject::Find("FeedbackDeath") != nullptr, true);
    EXPECT_EQ(log->Count("Kill"), 1);
}

// Count, speed and gravity answer 1, which changes nothing in a product, while the list and the
// leader are null and have to be tested by callers.
TEST_F(FlockTest, NeutralValuesWithoutAFlock) {
    EXPECT_EQ(GameplayController::BirdCount(), 1);
    EXPECT_EQ(GameplayController::Birds(), nullptr);
    EXPECT_EQ(GameplayController::BirdLeader(), nullptr);
    EXPECT_EQ(GameplayController::PlayerPosition(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(GameplayController::CoefSpeed(), 1.f);
    EXPECT_FLOAT_EQ(GameplayController::CoefGravity(), 1.f);
    EXPECT_FALSE(GameplayController::BirdContains(1));
    GameplayController::Flap({3, 6}); // nothing to flap, nothing breaks
}

TEST_F(FlockTest, SpeedFollowsItsCurveOverTheRunsLength) {
    Flock f = MakeFlock({{0, 0}});
    // The speed curve is read at the share of the run's length that has passed: 1 s of 2 is 0.5,
    // giving 1.5. The gravity curve is read at the speed found, not at the time: 1.5 lies halfway
    // between 1 and 2, so gravity is 1 + 0.5 * 2 = 2. Its slope of 2 is why its tolerance is twice
    // as wide.
    f.flock->m_coefSpeed = Engine::AnimationCurve::Linear(0.f, 1.f, 1.f, 2.f);
    f.flock->m_coefGravity = Engine::AnimationCurve::Linear(1.f, 1.f, 2.f, 3.f);
    f.flock->m_maxDuration = 2.f;
    Frames(1);
    f.player->Touch();
    Seconds(1.f);
    EXPECT_NEAR(GameplayController::CoefSpeed(), 1.5f, 0.02f) << "half the run's length";
    EXPECT_NEAR(GameplayController::CoefGravity(), 2.f, 0.04f);
}

} // namespace
} // namespace RunTest
