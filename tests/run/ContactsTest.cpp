// Contacts on screen: free birds join, obstacles kill, coins are taken, thunder clouds count. The
// camera's view is 5.625 by 10 units around the origin (540 x 960 pixels, orthographic size 5).
#include "RunFixture.h"
#include "platform/data/Layers.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "run/CloudThunder.h"
#include "run/Collectable.h"
#include "run/JoinGroup.h"
#include "run/Kill.h"
#include "skins/SkinDisplay.h"

namespace RunTest {
namespace {

// Orthographic size is half the view's height, so half the width is 5 times the aspect 540/960.
// Tests place things a little more than one unit past this edge, for instance at -2.8125 - 1.05 =
// -3.8625.
constexpr float kHalfWidth = 5.f * 540.f / 960.f; // 2.8125

// Gives each test a started run with two flock birds and a main camera, and steps time by hand, so
// a contact happens just when a test puts a bird somewhere.
class ContactsTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Engine::Camera>()->orthographicSize = 5.f;
        log = Log();
        f = MakeFlock({{-1, 0}, {0, 0}});
        Step();
        GameController::StartGame();
        // Gravity goes to zero after StartGame, so that whatever scale the start leaves on the
        // birds is replaced and they stay where a test puts them.
        for (auto& b : f.flock->m_birds)
            b->SetGravityScale(0.f);
        Step();
    }
    // One physics step per frame.
    void Step(int p_frames = 1) { runtime.Frames(p_frames, 0.02f); }
    // Puts a flock bird at a place, at rest, and steps once.
    void PlaceAndStep(Bird* p_bird, Vector2 p_at) {
        p_bird->transform()->SetPosition(p_at);
        // Speed left from earlier steps would carry the bird off the spot during the step that
        // should find the contact.
        p_bird->m_physicsBody->SetVelocity({0, 0});
        Step();
    }
    // The index refers to the list as it is now. A death shortens the list, so a test that kills
    // fetches its pointers first.
    Bird* Member(int p_index) { return f.flock->m_birds[static_cast<size_t>(p_index)].Get(); }
    GameObject* Obstacle(Vector2 p_at, bool p_destroyOnHit) {
        GameObject* go = GameObject::Create("Obstacle");
        go->layer = Engine::Layers::NameToLayer("Obstacle");
        go->transform()->SetPosition(p_at);
        auto* box = go->AddComponent<Engine::BoxCollider2D>();
        box->SetIsTrigger(true);
        go->AddComponent<Kill>()->m_destroyOnHit = p_destroyOnHit;
        return go;
    }
    GameObject* Trigger(Vector2 p_at, const std::string& p_name) {
        GameObject* go = GameObject::Create(p_name);
        go->transform()->SetPosition(p_at);
        auto* circle = go->AddComponent<Engine::CircleCollider2D>();
        circle->SetRadius(0.25f);
        circle->SetIsTrigger(true);
        return go;
    }

    EventLog* log = nullptr;
    Flock f;
};

TEST_F(ContactsTest, AFreeBirdJoinsOnlyOnScreenAndOnlyOnce) {
    Bird* free = MakeBird({-kHalfWidth - 1.05f, 0});
    Step();
    float y = free->transform()->position().y;
    // Touched by a flock member at the view's left edge minus one: no join.
    PlaceAndStep(Member(0), {-kHalfWidth - 1.05f, y});
    EXPECT_EQ(log->Count("Join"), 0);
    // Parts the two birds, so the touch that follows is a new contact and not the old one going
    // on.
    PlaceAndStep(Member(0), {-1, 5});
    // Further right, the same free bird joins.
    free->transform()->SetPosition({-2.f, y});
    PlaceAndStep(Member(0), {-2.f, free->transform()->position().y});
    ASSERT_EQ(log->Count("Join"), 1);
    EXPECT_TRUE(GameplayController::BirdContains(free));
    EXPECT_GT(free->m_skinDisplay->FlashLeft(), 0.f) << "it flashes as it joins";
    // Other touches publish nothing more.
    PlaceAndStep(Member(0), {-1, 5});
    PlaceAndStep(Member(1), free->transform()->position());
    EXPECT_EQ(log->Count("Join"), 1);
}

TEST_F(ContactsTest, APooledFreeBirdCanJoinAgainOnceSpawnedAnew) {
    // With a single copy in the pool, the second Spawn has to hand out the same object, which is
    // what makes the reset of its sensor visible.
    Engine::ObjectPool::Fill("FreeBird", 1);
    GameObject* copy = Engine::ObjectPool::Spawn("FreeBird", {1, 2, 0});
    Step();
    JoinGroup* sensor = copy->GetComponentInChildren<JoinGroup>();
    ASSERT_NE(sensor, nullptr);
    PlaceAndStep(Member(1), copy->transform()->position());
    ASSERT_EQ(log->Count("Join"), 1);
    EXPECT_TRUE(sensor->Joined());
    EXPECT_FALSE(sensor->GetComponent<Engine::Collider2D>()->enabled()) << "its sensor is done";
    // Dies, goes back to the pool, comes out as a new free bird.
    NotificationSystem::Publish(KillEvent(copy->GetComponent<Bird>()));
    PlaceAndStep(Member(0), {-1, 5});
    GameObject* again = Engine::ObjectPool::Spawn("FreeBird", {1.5f, 2, 0});
    ASSERT_EQ(again, copy);
    // Asked before any step: the sensor must be ready as soon as Spawn returns, not after its
    // first frame.
    EXPECT_FALSE(sensor->Joined());
    EXPECT_TRUE(sensor->GetComponent<Engine::Collider2D>()->enabled());
    Step();
    PlaceAndStep(Member(0), again->transform()->position());
    EXPECT_EQ(log->Count("Join"), 2);
}

// The birds are 0.3 apart and two units above the flock, so they touch each other and no member.
TEST_F(ContactsTest, TwoFreeBirdsTouchingDoNothing) {
    Bird* a = MakeBird({1, 2});
    Bird* b = MakeBird({1.3f, 2});
    Step(5);
    EXPECT_EQ(log->Count("Join"), 0);
    EXPECT_FALSE(GameplayController::BirdContains(a));
    EXPECT_FALSE(GameplayController::BirdContains(b));
}

TEST_F(ContactsTest, ObstaclesKillOnScreenOnlyAndMayKillMany) {
    // x is 2.8125 + 1.1 = 3.9125, past the limit of one unit beyond the edge (3.8125).
    GameObject* far = Obstacle({kHalfWidth + 1.1f, 3}, false);
    PlaceAndStep(Member(0), {kHalfWidth + 1.1f, 3});
    EXPECT_EQ(log->Count("Kill"), 0) << "more than a unit beyond the right edge";
    PlaceAndStep(Member(0), {-1, -3});
    Engine::Destroy(far);

    Obstacle({1, 3}, false);
    Bird* first = Member(0);
    Bird* second = Member(1);
    PlaceAndStep(first, {1, 3});
    EXPECT_EQ(log->Count("Kill"), 1);
    EXPECT_EQ(GameplayController::BirdCount(), 1);
    PlaceAndStep(second, {1, 3});
    EXPECT_EQ(log->Count("Kill"), 2) << "an obstacle without destroy-on-hit kills again";
    EXPECT_TRUE(GameController::IsGameOver());
}

TEST_F(ContactsTest, AnObstacleThatGoesOnItsFirstHitKillsOneOfTwo) {
    Engine::Ref<GameObject> urchin(Obstacle({1, 3}, true));
    // Moved without a step, so both birds overlap the obstacle in the same step. Two contacts then
    // arrive for one obstacle, and the second must find it already spent.
    Member(0)->transform()->SetPosition({1, 3});
    PlaceAndStep(Member(1), {1, 3});
    EXPECT_EQ(log->Count("Kill"), 1);
    EXPECT_EQ(GameplayController::BirdCount(), 1);
    // Destroyed, waiting to be destroyed and switched off all count as gone. The Ref is tested
    // first, because the other two questions need an object that still exists.
    EXPECT_TRUE(!urchin || urchin->isDestroyQueued() || !urchin->activeSelf())
        << "it leaves at its first hit";
}

TEST_F(ContactsTest, ObstaclesKillFreeBirdsToo) {
    Bird* free = MakeBird({1, -2});
    Step();
    Obstacle(free->transform()->position(), false);
    Step();
    EXPECT_EQ(log->Count("Kill"), 1);
    // A free bird's death is published like a member's, but the flock keeps its two birds.
    EXPECT_EQ(GameplayController::BirdCount(), 2);
}

TEST_F(ContactsTest, CoinsAreTakenByTheFlockOnlyAndOnlyOnce) {
    GameObject* coin = Trigger({1, 2}, "Coin");
    coin->layer = Engine::Layers::NameToLayer("Collectable");
    coin->AddComponent<Collectable>();
    Bird* free = MakeBird({1, 2});
    Step(3);
    EXPECT_EQ(log->Count("Collect"), 0) << "free birds do not collect";
    EXPECT_FALSE(coin->isDestroyQueued());
    // Removes the free bird, so the coin's next contacts come from flock birds alone.
    Engine::Destroy(free->gameObject());
    Member(0)->transform()->SetPosition({1, 2});
    PlaceAndStep(Member(1), {1, 2});
    EXPECT_EQ(log->Count("Collect"), 1) << "two birds on one coin take it once";
    EXPECT_EQ(Game::User().m_currency, 1);
    Step();
    EXPECT_EQ(Engine::GameObject::Find("Coin"), nullptr) << "destroyed, not pooled";
}

TEST_F(ContactsTest, ThunderCountsForTheLeaderOnly) {
    GameObject* cloud = Trigger({1, 2}, "Cloud");
    cloud->AddComponent<CloudThunder>();
    ASSERT_EQ(GameplayController::BirdLeader(), Member(1));
    // At x 1 this bird is ahead of the leader at x 0, yet the touch must not count: being further
    // ahead for this one step does not make it the leader.
    PlaceAndStep(Member(0), {1, 2});
    EXPECT_EQ(log->Count("Thunder"), 0);
    PlaceAndStep(Member(1), {1, 2});
    EXPECT_EQ(log->Count("Thunder"), 1);
}

} // namespace
} // namespace RunTest
