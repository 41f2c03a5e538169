// Bodies: Transform sync both ways, children, the simulation switch, gravity, moves and forces.
#include "PhysicsFixture.h"

namespace PhysicsTest {
namespace {

using BodyTest = PhysicsFixture;

TEST_F(BodyTest, SimulatedBodyWritesItsPoseBack) {
    GameObject* go = Circle("Ball", {0, 5}, 0.5f, false, RigidbodyType2D::Dynamic);
    auto* rb = go->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(1);
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity(90);
    go->transform()->SetLocalPosition({0, 5, 3}); // z is the drawing depth; physics keeps it
    Step(10);
    // Semi-implicit Euler: after n steps y = y0 + g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(go->transform()->position().y, 5 - 9.81f * 0.02f * 0.02f * 55, 1e-4f);
    EXPECT_EQ(Vector2(go->transform()->position()), rb->position());
    EXPECT_FLOAT_EQ(go->transform()->position().z, 3.f);
    EXPECT_NEAR(go->transform()->rotation(), 18.f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-4f);
}

TEST_F(BodyTest, MovedTransformMovesItsBody) {
    struct Case {
        const char* name;
        std::optional<RigidbodyType2D> type;
    };
    const Case cases[] = {{"dynamic", RigidbodyType2D::Dynamic},
                          {"kinematic", RigidbodyType2D::Kinematic},
                          {"static", RigidbodyType2D::Static},
                          {"no body", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Circle("Thing", {0, 0}, 0.5f, true, c.type);
        if (auto* rb = go->GetComponent<Rigidbody2D>())
            rb->SetVelocity({1, 0});
        Step();
        go->transform()->SetPosition({20, 7});
        go->transform()->SetRotation(30);
        EXPECT_EQ(Physics2D::OverlapPoint({20, 7}), go->GetComponent<Collider2D>());
        EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
        if (auto* rb = go->GetComponent<Rigidbody2D>()) {
            EXPECT_EQ(rb->position(), Vector2(20, 7));
            EXPECT_NEAR(rb->rotation(), 30.f, 1e-4f);
            if (c.type != RigidbodyType2D::Static) {
                EXPECT_EQ(rb->velocity(), Vector2(1, 0)) << "a teleport keeps the velocity";
            }
        }
        runtime.Clear();
    }
}

TEST_F(BodyTest, FlockFrameCarriesItsChildBodies) {
    // Birds are children of a frame that moves right every frame; physics moves them up and down.
    GameObject* frame = GameObject::Create("Frame");
    GameObject* bird =
        Circle("Bird", {0, 0}, 0.35f, false, RigidbodyType2D::Dynamic, frame->transform());
    auto* rb = bird->GetComponent<Rigidbody2D>();
    rb->SetVelocity({0, 1});
    for (int i = 1; i <= 10; ++i) {
        frame->transform()->Translate({0.1f, 0, 0});
        Step();
        EXPECT_NEAR(bird->transform()->position().x, 0.1f * i, 1e-5f);
        EXPECT_NEAR(rb->position().x, 0.1f * i, 1e-5f);
    }
    EXPECT_NEAR(bird->transform()->position().y, 0.2f, 1e-5f);
    EXPECT_NEAR(bird->transform()->localPosition().x, 0.f, 1e-5f);
}

TEST_F(BodyTest, NestedBodyKeepsItsOwnPose) {
    // A body under a moving body is simulated on its own: the parent's motion does not drag it.
    // The child is the older body, so the world meets it first.
    GameObject* buoy = Circle("Buoy", {0, 2}, 0.2f, true, RigidbodyType2D::Dynamic);
    GameObject* boat = Circle("Boat", {0, 0}, 0.5f, true, RigidbodyType2D::Dynamic);
    buoy->transform()->SetParent(boat->transform());
    boat->GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
    Step(10);
    EXPECT_NEAR(boat->transform()->position().x, 1.f, 1e-5f);
    EXPECT_EQ(Vector2(buoy->transform()->position()),
              buoy->GetComponent<Rigidbody2D>()->position());
    EXPECT_NEAR(buoy->transform()->position().x, 0.f, 1e-5f);
}

TEST_F(BodyTest, ChildCollidersRideTheNearestBodyAbove) {
    GameObject* bird = Circle("Bird", {0, 0}, 0.3f, false, RigidbodyType2D::Dynamic);
    auto* rb = bird->GetComponent<Rigidbody2D>();
    GameObject* wing = GameObject::Create("Wing", bird->transform());
    wing->transform()->SetLocalPosition({1, 0, 0});
    auto* wingCollider = wing->AddComponent<BoxCollider2D>();
    wingCollider->SetSize({0.2f, 0.2f});
    wingCollider->SetIsTrigger(true);
    Step();
    EXPECT_EQ(wingCollider->attachedRigidbody(), rb);
    EXPECT_EQ(rb->attachedColliders().size(), 2u);
    EXPECT_FLOAT_EQ(rb->mass(), 1.f) << "the mass field, not the shapes, sets the weight";

    rb->SetVelocity({0, 5});
    rb->SetRotation(90); // the wing swings round to above the body
    Step(10);
    Vector2 at = rb->position();
    EXPECT_NEAR(at.y, 1.f, 1e-4f);
    EXPECT_NEAR(wing->transform()->position().x, at.x, 1e-4f);
    EXPECT_NEAR(wing->transform()->position().y, at.y + 1, 1e-4f);
    EXPECT_EQ(Physics2D::OverlapPoint({at.x, at.y + 1}), wingCollider);
    EXPECT_EQ(Physics2D::OverlapPoint({at.x + 1, at.y}), nullptr);

    // Moving the child inside the body moves its shape.
    wing->transform()->SetLocalPosition({2, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({at.x, at.y + 2}), wingCollider);

    // Without the body the wing is a collider of its own that follows its Transform.
    rb->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({at.x, at.y + 2}), wingCollider);
    EXPECT_EQ(wingCollider->attachedRigidbody(), nullptr);
    // A body added on the wing's own object takes it over from the one above.
    rb->SetEnabled(true);
    auto* own = wing->AddComponent<Rigidbody2D>();
    Physics2D::SyncTransforms();
    EXPECT_EQ(wingCollider->attachedRigidbody(), own);
    EXPECT_EQ(rb->attachedColliders().size(), 1u);
    // And moving the wing under another object hands it to that one's body.
    DestroyImmediate(own);
    GameObject* other = Circle("Other", {5, 5}, 0.3f, false, RigidbodyType2D::Kinematic);
    wing->transform()->SetParent(other->transform());
    Physics2D::SyncTransforms();
    EXPECT_EQ(wingCollider->attachedRigidbody(), other->GetComponent<Rigidbody2D>());
}

TEST_F(BodyTest, SimulationSwitch) {
    GameObject* bird = Circle("Bird", {0, 0}, 0.3f, false, RigidbodyType2D::Dynamic);
    Circle("Coin", {3, 0}, 0.3f, true);
    auto* rb = bird->GetComponent<Rigidbody2D>();
    rb->SetVelocity({2, 0});
    rb->SetSimulated(false);
    Step(10);
    EXPECT_EQ(Vector2(bird->transform()->position()), Vector2(0, 0)) << "off: it does not move";
    EXPECT_EQ(rb->velocity(), Vector2(2, 0)) << "off: it keeps its velocity";
    // While off the Transform goes where it likes, even right over the coin: no trigger.
    bird->transform()->SetPosition({3, 0});
    Step(3);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(rb->position(), Vector2(3, 0));
    // Back on, it starts from there with its old velocity, and the coin notices it once.
    rb->SetSimulated(true);
    Step();
    EXPECT_NEAR(bird->transform()->position().x, 3.04f, 1e-5f);
    EXPECT_EQ(hits.size(), 2u);
    // Switching it every frame (as a bird does) is free and changes nothing.
    for (int i = 0; i < 5; ++i) {
        rb->SetSimulated(true);
        Step();
    }
    EXPECT_EQ(hits.size(), 2u);
}

TEST_F(BodyTest, GravityScale) {
    const float scales[] = {0.f, 1.f, 2.f, -0.5f};
    for (float scale : scales) {
        SCOPED_TRACE(scale);
        GameObject* go = Circle("Ball", {0, 0}, 0.5f, false, RigidbodyType2D::Dynamic);
        auto* rb = go->GetComponent<Rigidbody2D>();
        rb->SetGravityScale(scale);
        Step(10);
        EXPECT_NEAR(rb->velocity().y, -9.81f * scale * 0.2f, 1e-4f);
        EXPECT_FLOAT_EQ(rb->velocity().x, 0.f);
        runtime.Clear();
    }
    // The world's gravity can change too; kinematic and static bodies never fall.
    Physics2D::SetGravity({3, 0});
    EXPECT_EQ(Physics2D::gravity(), Vector2(3, 0));
    GameObject* dyn = Circle("Dynamic", {0, 0}, 0.5f, false, RigidbodyType2D::Dynamic);
    GameObject* kin = Circle("Kinematic", {0, 5}, 0.5f, false, RigidbodyType2D::Kinematic);
    dyn->GetComponent<Rigidbody2D>()->SetGravityScale(1);
    kin->GetComponent<Rigidbody2D>()->SetGravityScale(1);
    Step(10);
    EXPECT_NEAR(dyn->GetComponent<Rigidbody2D>()->velocity().x, 0.6f, 1e-4f);
    EXPECT_EQ(kin->GetComponent<Rigidbody2D>()->velocity(), Vector2(0, 0));
}

TEST_F(BodyTest, EnablingAndActivatingAddAndRemoveBodies) {
    GameObject* go = Circle("Bird", {0, 0}, 0.3f, false, RigidbodyType2D::Dynamic);
    auto* rb = go->GetComponent<Rigidbody2D>();
    auto* collider = go->GetComponent<Collider2D>();
    Step();
    EXPECT_EQ(Physics2D::bodyCount(), 1);
    collider->SetEnabled(false);
    EXPECT_EQ(collider->shapeCount(), 0);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    collider->SetEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), collider);
    go->SetActive(false);
    EXPECT_EQ(Physics2D::bodyCount(), 0);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    go->transform()->SetPosition({4, 0});
    go->SetActive(true);
    EXPECT_EQ(Physics2D::bodyCount(), 1);
    EXPECT_EQ(rb->position(), Vector2(4, 0));
    EXPECT_EQ(Physics2D::OverlapPoint({4, 0}), collider);
    // A collider without a body brings its own static one, and takes it away again.
    GameObject* rock = Circle("Rock", {9, 0}, 0.3f, true);
    Step();
    EXPECT_EQ(Physics2D::bodyCount(), 2);
    Destroy(rock);
    Step();
    EXPECT_EQ(Physics2D::bodyCount(), 1);
}

TEST_F(BodyTest, MovesAndForces) {
    // A kinematic MovePosition arrives in one step and then stands still.
    GameObject* platform = Circle("Platform", {0, 0}, 0.5f, false, RigidbodyType2D::Kinematic);
    auto* prb = platform->GetComponent<Rigidbody2D>();
    prb->MovePosition({1, 0.5f});
    prb->MoveRotation(45);
    Step();
    EXPECT_NEAR(platform->transform()->position().x, 1.f, 1e-5f);
    EXPECT_NEAR(platform->transform()->position().y, 0.5f, 1e-5f);
    EXPECT_NEAR(platform->transform()->rotation(), 45.f, 1e-3f);
    EXPECT_EQ(prb->velocity(), Vector2(0, 0));
    Step();
    EXPECT_NEAR(platform->transform()->position().x, 1.f, 1e-5f);

    // An impulse changes velocity by impulse / mass; a force by force / mass per second.
    GameObject* ball = Circle("Ball", {5, 0}, 0.5f, false, RigidbodyType2D::Dynamic);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    rb->SetMass(2);
    rb->AddForce({4, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x, 2.f, 1e-5f);
    rb->AddForce({0, 100});
    Step();
    EXPECT_NEAR(rb->velocity().y, 1.f, 1e-4f);
    Step();
    EXPECT_NEAR(rb->velocity().y, 1.f, 1e-4f) << "a force lasts one step";
}

} // namespace
} // namespace PhysicsTest
