// Trigger contacts: who hears them, when, how often, and what callbacks may do.
#include "PhysicsFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/data/Layers.h"
#include "platform/data/Resources.h"
#include "support/TempFolder.h"

namespace PhysicsTest {
namespace {

using TriggerTest = PhysicsFixture;

TEST_F(TriggerTest, EnterReachesBothObjectsOnceAfterTheStep) {
    Circle("Coin", {0, 0}, 0.5f, true);
    GameObject* bird = Circle("Bird", {3, 0}, 0.5f, false, RigidbodyType2D::Dynamic);
    auto* body = bird->GetComponent<Rigidbody2D>();
    body->SetVelocity({-10, 0});
    // Inside the callback the bird's Transform already shows where the step left the body.
    Vector2 seenAt, bodyAt;
    bird->GetComponent<TriggerProbe>()->onTrigger = [&](TriggerProbe& p_self, Collider2D&) {
        seenAt = p_self.transform()->position();
        bodyAt = body->position();
    };

    int frames = 0;
    while (hits.empty() && frames < 50)
        Step(), ++frames;
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(HitsOf("Coin").at(0).other, "Bird");
    EXPECT_EQ(HitsOf("Bird").at(0).other, "Coin");
    EXPECT_TRUE(hits[0].inFixedStep && hits[1].inFixedStep);
    EXPECT_EQ(seenAt, bodyAt);

    // Passing through: no second enter while the shapes overlap.
    Step(5);
    EXPECT_EQ(hits.size(), 2u);
    // Out, then back in: one new enter each.
    body->SetVelocity({0, 0});
    body->SetPosition({5, 0});
    Step();
    body->SetPosition({0.2f, 0});
    Step();
    EXPECT_EQ(hits.size(), 4u);
}

TEST_F(TriggerTest, WhichPairsReportTriggers) {
    struct Case {
        const char* name;
        bool triggerA;
        std::optional<RigidbodyType2D> bodyA;
        bool triggerB;
        std::optional<RigidbodyType2D> bodyB;
        bool reported;
    };
    const std::optional<RigidbodyType2D> none;
    const Case cases[] = {
        {"sensor without a body vs dynamic body", true, none, false, RigidbodyType2D::Dynamic,
         true},
        {"sensor on a dynamic body vs static solid", true, RigidbodyType2D::Dynamic, false, none,
         true},
        {"sensor vs sensor, one dynamic", true, RigidbodyType2D::Dynamic, true,
         RigidbodyType2D::Static, true},
        {"sensor on a kinematic body vs static sensor", true, RigidbodyType2D::Kinematic, true,
         none, false},
        {"two solid shapes: a collision, not a trigger", false, RigidbodyType2D::Dynamic, false,
         none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hits.clear();
        Circle("A", {0, 0}, 0.5f, c.triggerA, c.bodyA);
        Circle("B", {0.6f, 0}, 0.5f, c.triggerB, c.bodyB);
        Step(3);
        EXPECT_EQ(hits.size(), c.reported ? 2u : 0u);
        runtime.Clear();
    }
}

TEST_F(TriggerTest, ShapeOfManyPiecesEntersOnce) {
    // A concave outline is cut into triangles; a bird over the corner touches several of them.
    GameObject* rock = GameObject::Create("Rock");
    rock->AddComponent<TriggerProbe>()->log = &hits;
    auto* outline = rock->AddComponent<PolygonCollider2D>();
    outline->SetPoints({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}});
    outline->SetIsTrigger(true);
    Circle("Bird", {0.9f, 0.9f}, 0.4f, false, RigidbodyType2D::Dynamic);
    Step(3);
    EXPECT_GT(outline->shapeCount(), 1);
    EXPECT_EQ(HitsOf("Rock").size(), 1u);
    EXPECT_EQ(HitsOf("Bird").size(), 1u);
}

TEST_F(TriggerTest, ChildTriggerReportsToItsObjectAndToTheBodyAbove) {
    GameObject* bird = Circle("Bird", {0, 0}, 0.3f, false, RigidbodyType2D::Dynamic);
    GameObject* sensor = Circle("JoinGroup", {0, 0}, 0.6f, true, std::nullopt, bird->transform());
    Circle("Other", {0.8f, 0}, 0.3f, false, RigidbodyType2D::Dynamic);
    EXPECT_EQ(sensor->GetComponent<Collider2D>()->attachedRigidbody(),
              bird->GetComponent<Rigidbody2D>());
    Step();
    // The sensor's own object and the body's object both hear it; the other side hears the sensor.
    EXPECT_EQ(HitsOf("JoinGroup").size(), 1u);
    EXPECT_EQ(HitsOf("Bird").size(), 1u);
    ASSERT_EQ(HitsOf("Other").size(), 1u);
    EXPECT_EQ(HitsOf("Other")[0].other, "JoinGroup");
}

TEST_F(TriggerTest, BirdsNeverPushEachOtherButStillTrigger) {
    const int bird = Layers::NameToLayer("Bird");
    ASSERT_GE(bird, 0);
    auto makeBird = [&](const std::string& p_name, Vector2 p_at) {
        GameObject* go = Circle(p_name, p_at, 0.35f, false, RigidbodyType2D::Dynamic);
        go->layer = bird;
        Circle(p_name + ".JoinGroup", p_at, 0.6f, true, std::nullopt, go->transform());
        return go;
    };
    Physics2D::IgnoreLayerCollision(bird, bird);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(bird, bird));
    GameObject* a = makeBird("A", {0, 0});
    GameObject* b = makeBird("B", {0.3f, 0});
    Step(10);
    EXPECT_FLOAT_EQ(a->transform()->position().x, 0.f);
    EXPECT_FLOAT_EQ(b->transform()->position().x, 0.3f);
    // Their sensors (on the default layer) still meet the other bird's body, and each other; each
    // sensor's bird hears what its sensor hears.
    EXPECT_EQ(HitsOf("A.JoinGroup").size(), 2u);
    EXPECT_EQ(HitsOf("B.JoinGroup").size(), 2u);
    EXPECT_EQ(HitsOf("A").size(), 3u);
    EXPECT_EQ(HitsOf("B").size(), 3u);

    // Lifted, the same two birds push apart.
    Physics2D::IgnoreLayerCollision(bird, bird, false);
    Step(5);
    EXPECT_GT(b->transform()->position().x - a->transform()->position().x, 0.31f);

    // A layer that ignores the birds misses their bodies but not their default-layer sensors.
    b->SetActive(false);
    const int obstacle = Layers::NameToLayer("Obstacle");
    Physics2D::IgnoreLayerCollision(obstacle, bird);
    GameObject* rock = Circle("Rock", a->transform()->position(), 0.2f, true);
    rock->layer = obstacle;
    hits.clear();
    Step(2);
    ASSERT_EQ(HitsOf("Rock").size(), 1u);
    EXPECT_EQ(HitsOf("Rock")[0].other, "A.JoinGroup");
    Physics2D::IgnoreLayerCollision(obstacle, bird, false);
    Step();
    EXPECT_EQ(HitsOf("Rock").size(), 2u);
    EXPECT_EQ(HitsOf("Rock")[1].other, "A");
}

TEST_F(TriggerTest, CollisionMatrixComesFromLayersAsset) {
    namespace fs = std::filesystem;
    TestSupport::TempFolder root("physics");
    fs::create_directories(root / "assets");
    auto write = [&](const std::string& p_text) {
        std::ofstream(root / "assets" / "Layers.json") << p_text;
        Resources::SetContentRoot(root);
    };
    struct Restore {
        ~Restore() {
            Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
            Physics2D::ResetSettings();
        }
    } restore;

    write(
        R"({ "layers": { "Bird": 8, "Fish": 12 }, "ignoreCollisions": [["Bird", "Bird"], ["Fish", 4]] })");
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 8));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(4, 12));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 12));
    // Code can lift a pair from the content, and it stays lifted over a reload.
    Physics2D::IgnoreLayerCollision(8, 8, false);
    write(R"({ "ignoreCollisions": [["Bird", "Bird"]] })");
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));

    const struct {
        const char* text;
        const char* path;
    } broken[] = {
        {R"({ "ignoreCollisions": [["Bird", "Nope"]] })", "/ignoreCollisions/0/1"},
        {R"({ "ignoreCollisions": [["Bird"]] })", "/ignoreCollisions/0"},
        {R"({ "ignoreCollisions": [[8, 40]] })", "/ignoreCollisions/0/1"},
        {R"({ "ignoreCollisions": "Bird" })", "/ignoreCollisions"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.text);
        write(b.text);
        try {
            Physics2D::GetIgnoreLayerCollision(8, 8);
            ADD_FAILURE() << "expected a content error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, "assets/Layers.json");
            EXPECT_EQ(e.jsonPath, b.path);
        }
    }
    fs::remove_all(root);
}

TEST_F(TriggerTest, CallbacksMayCreateDestroyAndSwitchBodies) {
    // A trigger callback builds a new body, destroys the trigger's object at once and switches the
    // bird off: Box2D would abort on any of these inside its step.
    GameObject* coin = Circle("Coin", {0, 0}, 0.5f, true);
    GameObject* bird = Circle("Bird", {0.5f, 0}, 0.3f, false, RigidbodyType2D::Dynamic);
    GameObject* spawned = nullptr;
    auto onTrigger = [&](TriggerProbe&, Collider2D&) {
        spawned = Circle("Spawned", {10, 10}, 0.2f, false, RigidbodyType2D::Dynamic);
        spawned->GetComponent<Rigidbody2D>()->SetGravityScale(1);
        bird->GetComponent<Rigidbody2D>()->SetSimulated(false);
        DestroyImmediate(coin);
    };
    // Whichever side hears it first does it.
    coin->GetComponent<TriggerProbe>()->onTrigger = onTrigger;
    bird->GetComponent<TriggerProbe>()->onTrigger = onTrigger;
    Step();
    ASSERT_NE(spawned, nullptr);
    // The coin was gone before the other half was delivered: nobody hears a dead coin.
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_FALSE(bird->GetComponent<Rigidbody2D>()->simulated());
    Step(5);
    EXPECT_LT(spawned->transform()->position().y, 10.f);
    EXPECT_EQ(Physics2D::bodyCount(), 2);
}

TEST_F(TriggerTest, ObjectReleasedByAnEarlierCallbackHearsNoMore) {
    // Two obstacles touch the same bird in one step; the first hit sends the bird back to the pool.
    GameObject* bird = Circle("Bird", {0, 0}, 0.3f, false, RigidbodyType2D::Dynamic);
    Circle("Rock1", {0.4f, 0}, 0.2f, true);
    Circle("Rock2", {-0.4f, 0}, 0.2f, true);
    int kills = 0;
    for (const char* name : {"Rock1", "Rock2"})
        GameObject::Find(name)->GetComponent<TriggerProbe>()->onTrigger = [&](TriggerProbe&,
                                                                              Collider2D& p_other) {
            ++kills;
            p_other.gameObject()->SetActive(false);
        };
    Step();
    EXPECT_EQ(kills, 1);
    EXPECT_LE(HitsOf("Bird").size(), 1u);
    // Back from the pool it keeps a velocity given while it was away, and the rocks see it again.
    bird->GetComponent<Rigidbody2D>()->SetVelocity({3, 0});
    bird->SetActive(true);
    EXPECT_EQ(bird->GetComponent<Rigidbody2D>()->velocity(), Vector2(3, 0));
    Step();
    EXPECT_EQ(kills, 2);
}

TEST_F(TriggerTest, ReshapedEdgeKeepsWhatTouchesIt) {
    // The water's surface is rebuilt every frame; a bird lying in it enters once.
    GameObject* water = GameObject::Create("Water");
    water->AddComponent<TriggerProbe>()->log = &hits;
    auto* edge = water->AddComponent<EdgeCollider2D>();
    edge->SetIsTrigger(true);
    std::vector<Vector2> surface;
    for (int i = -5; i <= 5; ++i)
        surface.push_back({static_cast<float>(i), 0});
    edge->SetPoints(surface);
    Circle("Bird", {0.5f, 0}, 0.3f, false, RigidbodyType2D::Dynamic);
    for (int frame = 0; frame < 20; ++frame) {
        for (size_t i = 0; i < surface.size(); ++i)
            surface[i].y = 0.05f * std::sin(0.3f * frame + i);
        edge->SetPoints(surface);
        Step();
    }
    EXPECT_EQ(HitsOf("Water").size(), 1u);
    // A surface with a different number of points is rebuilt whole, still without a new enter.
    surface.pop_back();
    edge->SetPoints(surface);
    Step();
    EXPECT_EQ(HitsOf("Water").size(), 1u);
    EXPECT_EQ(edge->shapeCount(), static_cast<int>(surface.size()) - 1);
}

} // namespace
} // namespace PhysicsTest
