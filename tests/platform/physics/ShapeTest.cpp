// Collider shapes, queries and the fields content sets.
#include "PhysicsFixture.h"

#include "platform/data/Data.h"
#include "platform/runtime/Log.h"

namespace PhysicsTest {
namespace {

using ShapeTest = PhysicsFixture;

// Tests colliders from three sides: which points their shapes cover, what world queries find, and
// how their fields load from JSON. A ShapeCase pairs a function that adds a configured collider to
// an object with points that must lie inside or outside it. The coverage and degenerate tests loop
// over such cases and clear the runtime after each, so no object carries over into the next. The
// loading test uses Load, which fills a component from JSON before attaching it.
struct ShapeCase {
    const char* name;
    std::function<Collider2D*(GameObject*)> add;
    std::vector<Vector2> inside = {}, outside = {};
};

TEST_F(ShapeTest, ShapesCoverTheirPoints) {
    const ShapeCase cases[] = {
        {"circle with offset",
         [](GameObject* go) {
             // The centre sits at x = 2 with radius 1, so the shape spans 1 to 3 and leaves out
             // the object's own origin.
             auto* c = go->AddComponent<CircleCollider2D>();
             c->SetRadius(1);
             c->SetOffset({2, 0});
             return c;
         },
         {{2, 0}, {2.9f, 0}},
         {{0, 0}, {3.1f, 0}}},
        {"box",
         [](GameObject* go) {
             auto* c = go->AddComponent<BoxCollider2D>();
             // Size is the full width and height, so the box reaches 2 to each side and 0.5 up and
             // down.
             c->SetSize({4, 1});
             return c;
         },
         {{1.9f, 0.4f}, {-1.9f, -0.4f}},
         {{0, 0.6f}, {2.1f, 0}}},
        {"concave L outline, clockwise",
         [](GameObject* go) {
             auto* c = go->AddComponent<PolygonCollider2D>();
             // The point (1.5, 1.5) lies in the notch of the L but within its bounding box, so the
             // concave corner has to be kept. The clockwise order must work as well.
             c->SetPoints({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}});
             return c;
         },
         {{0.5f, 1.5f}, {1.5f, 0.5f}, {0.5f, 0.5f}},
         {{1.5f, 1.5f}, {-0.1f, 1}}},
        {"convex outline of 12 points",
         [](GameObject* go) {
             // Twelve points 30 degrees apart on the unit circle, running counter-clockwise. (0.8,
             // 0.8) is about 1.13 from the centre, so it falls outside.
             std::vector<Vector2> ring;
             for (int i = 0; i < 12; ++i)
                 ring.push_back({std::cos(i * Mathf::PI / 6), std::sin(i * Mathf::PI / 6)});
             auto* c = go->AddComponent<PolygonCollider2D>();
             c->SetPoints(ring);
             return c;
         },
         {{0, 0}, {0.9f, 0}, {0, -0.9f}},
         {{0.8f, 0.8f}, {1.1f, 0}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("Shape");
        Collider2D* collider = c.add(go);
        for (Vector2 p : c.inside)
            EXPECT_TRUE(collider->OverlapPoint(p)) << p.x << ", " << p.y;
        for (Vector2 p : c.outside)
            EXPECT_FALSE(collider->OverlapPoint(p)) << p.x << ", " << p.y;
        // Scaled, rotated and moved with its object.
        go->transform()->SetPosition({10, 10});
        go->transform()->SetRotation(90);
        go->transform()->SetLocalScale({2, 2, 1});
        // A quarter turn sends (x, y) to (-y, x), applied after doubling and before the shift by
        // 10. The box point (1.9, 0.4) therefore lands on (9.2, 13.8).
        for (Vector2 p : c.inside)
            EXPECT_TRUE(collider->OverlapPoint({10 - 2 * p.y, 10 + 2 * p.x})) << p.x << ", " << p.y;
        // The shape must also have left its old place, not merely have gained a new one.
        for (Vector2 p : c.inside)
            EXPECT_FALSE(collider->OverlapPoint(p));
        runtime.Clear();
    }
}

TEST_F(ShapeTest, DegenerateShapesCollideWithNothingAndSaySo) {
    const ShapeCase cases[] = {
        {"circle of radius 0",
         [](GameObject* go) {
             auto* c = go->AddComponent<CircleCollider2D>();
             c->SetRadius(0);
             return c;
         }},
        {"box of no height",
         [](GameObject* go) {
             auto* c = go->AddComponent<BoxCollider2D>();
             c->SetSize({3, 0});
             return c;
         }},
        {"polygon on a line",
         [](GameObject* go) {
             auto* c = go->AddComponent<PolygonCollider2D>();
             // All four points lie on y = x, so the outline encloses no area.
             c->SetPoints({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
             return c;
         }},
        {"edge of one point repeated",
         [](GameObject* go) {
             auto* c = go->AddComponent<EdgeCollider2D>();
             c->SetPoints({{1, 1}, {1, 1}});
             return c;
         }},
        {"edge with no points",
         [](GameObject* go) {
             auto* c = go->AddComponent<EdgeCollider2D>();
             c->SetPoints({});
             return c;
         }},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case and before the collider is added, so the count covers one
        // case and catches a warning given at any moment from then on.
        LogCapture log;
        GameObject* go = GameObject::Create("Flat");
        Collider2D* collider = c.add(go);
        Circle("Bird", {0.5f, 0.5f}, 1.f, false, RigidbodyType2D::Dynamic);
        Step(3);
        // The component stays on its object but contributes no shape to the world.
        EXPECT_EQ(collider->shapeCount(), 0);
        EXPECT_TRUE(hits.empty());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "once, not every step";
        EXPECT_TRUE(log.Contains("'Flat'"));
        runtime.Clear();
    }
}

TEST_F(ShapeTest, Queries) {
    GameObject* near = Circle("Near", {3, 0}, 0.5f, false);
    GameObject* far = Circle("Far", {6, 0}, 0.5f, true);
    GameObject* hidden = Circle("Hidden", {1.5f, 0}, 0.2f, false);
    // This puts the object nearest the ray's start on a layer that the default mask skips, so the
    // first raycast has to pass through it and stop at the next one.
    hidden->layer = Physics2D::IgnoreRaycastLayer;

    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, near->GetComponent<Collider2D>());
    // The near circle has its centre at 3 and radius 0.5, so the ray meets its surface at 2.5. The
    // normal there points back towards the start of the ray.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.f)) << "too short";
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0})) << "no direction";
    // With all layers allowed, the hidden circle at 1.5 is the first one met.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10, Physics2D::AllLayers).collider,
              hidden->GetComponent<Collider2D>());
    // The mask holds one bit per layer; this one selects layer 5 alone, which none of the three
    // circles is on.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, 10, 1 << 5).collider, nullptr);
    // Starting at x = 4 puts the near circle, which ends at 3.5, behind the ray.
    EXPECT_EQ(Physics2D::Raycast({4, 0}, {1, 0}).collider, far->GetComponent<Collider2D>())
        << "triggers count";

    // The query circle spans 3.4 to 5, reaching the near circle's edge at 3.5 but not the far
    // one's at 5.5.
    EXPECT_EQ(Physics2D::OverlapCircle({4.2f, 0}, 0.8f), near->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapCircle({4.5f, 0}, 0.2f), nullptr);
    // Radius 1.1 stretches the span to 3.4 to 5.6, just enough to touch both.
    EXPECT_EQ(Physics2D::OverlapCircleAll({4.5f, 0}, 1.1f).size(), 2u);
    EXPECT_EQ(Physics2D::OverlapPoint({6.2f, 0}), far->GetComponent<Collider2D>());
    // Queries see a Transform moved this frame.
    far->transform()->SetPosition({-6, 0});
    // No step or explicit sync runs after the move, so the query itself has to pick up the new
    // position.
    EXPECT_EQ(Physics2D::OverlapPoint({-6, 0}), far->GetComponent<Collider2D>());
}

// Reads component fields as a template or scene would.
template <class T> T* Load(GameObject* p_go, const char* p_json) {
    // Fields are read while the component is still unattached. If one is bad, the exception leaves
    // here, the unique_ptr frees the component, and the object never receives it.
    auto component = std::make_unique<T>();
    LoadContext ctx("templates/Test.json");
    Registry::ReadFields(*Registry::Of<T>(), component.get(), Json::parse(p_json), ctx);
    // Ownership passes to the object; the returned pointer only observes it.
    return static_cast<T*>(p_go->AddComponent(std::move(component)));
}

TEST_F(ShapeTest, FieldsFromContent) {
    GameObject* bird = GameObject::Create("Bird");
    bird->transform()->SetPosition({0, 2});
    auto* rb = Load<Rigidbody2D>(bird, R"({ "bodyType": "Kinematic", "gravityScale": 0, "mass": 3,
        "simulated": false, "fixedRotation": true, "drag": 0.5, "angularDrag": 1 })");
    auto* circle = Load<CircleCollider2D>(
        bird, R"({ "radius": 0.35, "offset": [0, 0.1], "isTrigger": true })");
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(rb->gravityScale(), 0.f);
    EXPECT_EQ(rb->mass(), 3.f);
    EXPECT_FALSE(rb->simulated());
    EXPECT_TRUE(rb->fixedRotation());
    EXPECT_EQ(rb->drag(), 0.5f);
    EXPECT_FLOAT_EQ(circle->radius(), 0.35f);
    EXPECT_EQ(circle->offset(), Vector2(0, 0.1f));
    EXPECT_TRUE(circle->isTrigger());
    auto* box =
        Load<BoxCollider2D>(GameObject::Create("Box"), R"({ "size": [2, 3], "offset": [1, 0] })");
    EXPECT_EQ(box->size(), Vector2(2, 3));
    auto* poly = Load<PolygonCollider2D>(GameObject::Create("Poly"),
                                         R"({ "points": [[0, 0], [1, 0], [0, 1]] })");
    EXPECT_EQ(poly->points().size(), 3u);
    auto* edge = Load<EdgeCollider2D>(GameObject::Create("Edge"),
                                      R"({ "points": [[0, 0], [1, 0], [2, 1]] })");
    EXPECT_EQ(edge->pointCount(), 3);
    // No frame has run in this test, so the shapes are brought up to date by hand before they are
    // counted.
    Physics2D::SyncTransforms();
    // Three points in a row make two segments, and each segment is a shape of its own.
    EXPECT_EQ(edge->shapeCount(), 2);

    // Each row gives bad JSON and the path the error must carry. "radius" is a circle collider's
    // field, so on a Rigidbody2D it is an unknown name and must be refused, not ignored.
    const struct {
        const char* json;
        const char* path;
    } broken[] = {
        {R"({ "bodyType": "Floating" })", "/bodyType"},
        {R"({ "gravityScale": "high" })", "/gravityScale"},
        {R"({ "radius": 1 })", "/radius"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.json);
        try {
            Load<Rigidbody2D>(GameObject::Create("Broken"), b.json);
            ADD_FAILURE() << "expected a content error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.jsonPath, b.path);
            EXPECT_EQ(e.file, "templates/Test.json");
            // For a bad enum value the message must also name an accepted one. "Kinematic" does
            // not occur in the input, so finding it shows that the choices are listed.
            if (std::string(b.path) == "/bodyType") {
                EXPECT_NE(std::string(e.what()).find("\"Kinematic\""), std::string::npos);
            }
        }
    }
}

} // namespace
} // namespace PhysicsTest
