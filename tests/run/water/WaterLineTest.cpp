/*
 * Checks the spring points and segment meshes of a WaterLine: how they are built, one spring step,
 * splashes, ripples and the edge collider that follows them. Tests that use Build call Start,
 * Update or Splash by hand, so the line moves by exactly the steps they ask for; the collider and
 * bird tests run frames instead. The splash and ripple tests call UpdateMeshVertices after moving
 * points by hand, before they aim at the segments. Time is shared static state and is reset before
 * each test.
 */
#include <gtest/gtest.h>

#include "platform/math/Random.h"
#include "platform/physics/CircleCollider2D.h"
#include "run/WaterLine.h"

using namespace Engine;
using Tavvik::WaterLine;

namespace {

class WaterLineTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }

    // Width has to be set before Start, because the number of points comes from it. The caller
    // gets a plain pointer and does not delete it.
    WaterLine* Build(int p_width, float p_height = 10.f) {
        GameObject* go = GameObject::Create("Water");
        auto* water = go->AddComponent<WaterLine>();
        water->Width = p_width;
        water->Height = p_height;
        water->Start(); // builds the points now, as the first frame would
        return water;
    }
    static float Y(WaterLine* w, int i) { return w->parts[size_t(i)].pointObject->transform()->localPosition().y; }
    // Moves the transform alone; the point's velocity stays as it was.
    static void SetY(WaterLine* w, int i, float y) {
        auto* t = w->parts[size_t(i)].pointObject->transform();
        t->SetLocalPosition({t->localPosition().x, y, 0});
    }
    Runtime runtime;
};

TEST_F(WaterLineTest, DefaultLineHasFiftyPointsAndTheBuildSplashLiftsTheMiddle) {
    WaterLine* w = Build(50);
    ASSERT_EQ(w->size, 50);
    // Point i stands at x = i - 50 / 2, so the line runs from -25 to 24 and point 25 is at 0.
    EXPECT_FLOAT_EQ(w->parts.front().pointObject->transform()->localPosition().x, -25);
    EXPECT_FLOAT_EQ(w->parts.back().pointObject->transform()->localPosition().x, 24);
    EXPECT_FLOAT_EQ(w->parts[25].pointObject->transform()->localPosition().x, 0);
    EXPECT_FLOAT_EQ(Y(w, 25), 10);
    EXPECT_FLOAT_EQ(Y(w, 24), 0);
    EXPECT_EQ(w->parts.back().mesh, nullptr) << "the last point has no segment";
    ASSERT_NE(w->parts.front().mesh, nullptr);
    EXPECT_EQ(w->parts.front().mesh->vertices.size(), 6u);
    EXPECT_EQ(w->parts.front().mesh->triangles, (std::vector<int>{5, 4, 0, 0, 1, 5, 0, 2, 3, 3, 1, 0}));
}

TEST_F(WaterLineTest, SpringStepAtTwentyAndAHundredFramesPerSecond) {
    struct Case { float dt; float expected; };
    // The velocity is the same at both rates, but the move is not: 1 falls by 4/3 at a twentieth
    // of a second and by 5/6 at a hundredth. Five times the time gives only 1.6 times the move.
    for (Case c : {Case{1.f / 20.f, -1.f / 3.f}, Case{1.f / 100.f, 1.f / 6.f}}) {
        WaterLine* w = Build(3);
        for (int i = 0; i < 3; ++i) SetY(w, i, 0);
        SetY(w, 1, 1);
        Time::deltaTime = c.dt;
        w->Update();
        EXPECT_NEAR(w->parts[1].velocity, -0.666666f, 1e-5) << c.dt;
        EXPECT_NEAR(Y(w, 1), c.expected, 1e-4) << c.dt;
        EXPECT_FLOAT_EQ(Y(w, 0), 0) << "flat ends with no velocity hold still";
        EXPECT_FLOAT_EQ(Y(w, 2), 0);
        runtime.Clear();
    }
}

TEST_F(WaterLineTest, EndPointsKeepTheirGoalWhileTheMiddleRipples) {
    WaterLine* w = Build(9);
    Time::deltaTime = 1.f / 60.f;
    for (int f = 0; f < 200; ++f) w->Update();
    EXPECT_FLOAT_EQ(Y(w, 0), 0);
    EXPECT_FLOAT_EQ(Y(w, 8), 0);
}

TEST_F(WaterLineTest, SplashLocationsOnSegmentEdges) {
    WaterLine* w = Build(5);
    for (int i = 0; i < 5; ++i) SetY(w, i, 0);
    for (int i = 0; i < 5; ++i) w->UpdateMeshVertices(i);
    // Segment i spans x in [i-2, i-1) and y in (-10, 0].
    struct Case { Vector3 at; int hit; };
    // A shared edge belongs to the segment on its right, so x = -1 lifts point 1, not point 0. The
    // surface counts as inside and the bottom does not; x = 2 is the last point, where no segment
    // starts.
    for (Case c : {Case{{-2.f, -5.f, 0}, 0}, Case{{-1.f, -5.f, 0}, 1}, Case{{-1.5f, 0.f, 0}, 0},
                   Case{{-1.5f, -10.f, 0}, -1}, Case{{2.f, -5.f, 0}, -1}}) {
        for (int i = 0; i < 5; ++i) SetY(w, i, 0);
        w->Splash(c.at, 3);
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(Y(w, i), i == c.hit ? 3.f : 0.f) << "at x=" << c.at.x << " y=" << c.at.y << " point " << i;
    }
}

TEST_F(WaterLineTest, OndulateNeverLandsOnAFlatSurfaceAtTheDefaultDepth) {
    WaterLine* w = Build(50);
    for (int i = 0; i < 50; ++i) SetY(w, i, 0);
    for (int i = 0; i < 50; ++i) w->UpdateMeshVertices(i);
    for (int k = 0; k < 20; ++k) w->Ondulate();
    for (int i = 0; i < 50; ++i) EXPECT_FLOAT_EQ(Y(w, i), 0);
    // A deeper face reaches -10: the ripple lands 12 units ahead, between 1 and 4 high.
    w->Height = 11;
    for (int i = 0; i < 50; ++i) w->UpdateMeshVertices(i);
    w->Ondulate();
    float lifted = Y(w, 25 + 12);
    EXPECT_GE(lifted, 1);
    EXPECT_LE(lifted, 4);
}

TEST_F(WaterLineTest, EdgeColliderFollowsTheSurfaceUpToTheLastSegment) {
    GameObject* go = GameObject::Create("Water");
    auto* edge = go->AddComponent<EdgeCollider2D>();
    auto* water = go->AddComponent<WaterLine>();
    water->Width = 6;
    // Six points make five segments, and the edge takes the start of each: x from -3 to 1, without
    // the last point at 2.
    water->m_collider.Reset(edge);
    runtime.Frames(2);
    ASSERT_EQ(edge->pointCount(), 5);
    EXPECT_FLOAT_EQ(edge->points().front().x, -3);
    EXPECT_FLOAT_EQ(edge->points().back().x, 1);
    EXPECT_FLOAT_EQ(edge->points()[3].y, Y(water, 3));
}

} // namespace

namespace {

TEST(WaterLineContentTest, AFallingBirdPushesTheSurfaceUnderItDown) {
    Time::Reset();
    Runtime runtime;
    GameObject* go = GameObject::Create("Water");
    auto* water = go->AddComponent<WaterLine>();
    water->Width = 11;
    runtime.Frames(1);
    // The build splash has raised the middle, so the line is flattened and stilled first.
    for (auto& part : water->parts) {
        auto* t = part.pointObject->transform();
        t->SetLocalPosition({t->localPosition().x, 0, 0});
        part.velocity = part.height = 0;
    }
    GameObject* bird = GameObject::Create("Bird");
    // With 11 points, point i is at x = i - 5: 2.2 lies between points 7 and 8, and the left one
    // is pushed.
    bird->transform()->SetPosition({2.2f, -0.1f, 0});
    auto* body = bird->AddComponent<CircleCollider2D>();
    water->OnTriggerEnter2D(*body);
    EXPECT_FLOAT_EQ(water->parts[7].pointObject->transform()->localPosition().y, -2);
    EXPECT_FLOAT_EQ(water->parts[6].pointObject->transform()->localPosition().y, 0);
}

} // namespace
