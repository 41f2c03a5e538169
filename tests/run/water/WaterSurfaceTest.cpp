// The water as drawn, from the game's own water line: a smooth surface through the spring points
// instead of the flat segments, round swells where a splash rises, and foam round a sea stack
// standing in the water, riding the surface.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/data/Instantiate.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "run/WaterFoam.h"
#include "run/WaterLine.h"
#include "run/WaterSurface.h"
#include "support/EngineFixture.h"

namespace {

using namespace Engine;
using Tavvik::WaterFoam;
using Tavvik::WaterLine;
using Tavvik::WaterSurface;

class WaterSurfaceTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* go = Instantiate("WaterLine");
        go->transform()->SetPosition({2, -4.3f, 5});
        water = go->GetComponent<WaterLine>();
        surface = go->GetComponent<WaterSurface>();
        ASSERT_NE(water, nullptr);
        ASSERT_NE(surface, nullptr);
        Frames(1);
        ASSERT_NE(surface->mesh(), nullptr);
    }
    float PointY(int i) const {
        return water->parts[size_t(i)].pointObject->transform()->localPosition().y;
    }
    // The highest drawn vertex within a small distance of a local x: the surface's top there.
    float DrawnTop(float p_x) const {
        float top = -1e9f;
        const Mesh& mesh = *surface->mesh();
        for (const Vector3& v : mesh.vertices)
            if (std::fabs(v.x - p_x) < 1e-3f)
                top = std::max(top, v.y);
        return top;
    }
    WaterLine* water = nullptr;
    WaterSurface* surface = nullptr;
};

TEST_F(WaterSurfaceTest, TheSurfaceRunsThroughTheSpringPointsAndRoundsTheSplash) {
    for (const auto& part : water->parts) {
        auto* r = part.pointObject ? part.pointObject->GetComponent<MeshRenderer>() : nullptr;
        if (r) {
            EXPECT_FALSE(r->enabled()) << "the flat segments show nothing under the surface";
        }
    }
    Frames(10); // the build splash spreads
    for (int i : {20, 24, 25, 26, 30})
        EXPECT_NEAR(DrawnTop(float(i - water->size / 2)), PointY(i), 1e-4f) << "point " << i;
    // The surface bends over several short steps where the segments turned at once: its sharpest
    // turn is well under the segments' sharpest corner.
    const float step = 1.f / float(surface->m_subdivisions);
    float drawnCorner = 0.f, segmentCorner = 0.f;
    for (int i = 16; i <= 34; ++i) {
        segmentCorner = std::max(
            segmentCorner, std::fabs((PointY(i + 1) - PointY(i)) - (PointY(i) - PointY(i - 1))));
        for (int k = 0; k < surface->m_subdivisions; ++k) {
            const float x = float(i - water->size / 2) + float(k) * step;
            const float left = (DrawnTop(x) - DrawnTop(x - step)) / step;
            const float right = (DrawnTop(x + step) - DrawnTop(x)) / step;
            drawnCorner = std::max(drawnCorner, std::fabs(right - left));
        }
    }
    ASSERT_GT(segmentCorner, 0.1f) << "the splash has raised the surface";
    EXPECT_LT(drawnCorner, 0.8f * segmentCorner);
}

TEST_F(WaterSurfaceTest, FoamRidesTheSurfaceRoundASeaStack) {
    const size_t plain = surface->mesh()->vertices.size();
    GameObject* stack = Instantiate("PillarBottom");
    stack->transform()->SetPosition({3.1f, -2.f, 0});
    ASSERT_NE(stack->GetComponent<WaterFoam>(), nullptr);
    Frames(1);
    const Mesh& mesh = *surface->mesh();
    ASSERT_GT(mesh.vertices.size(), plain) << "the foam is drawn";
    const float localX = 3.1f - 2.f;
    const float top = surface->SurfaceHeightAt(3.1f) - (-4.3f);
    // Foam covers the stack's width at the surface, above and below the line.
    float lowest = 1e9f, highest = -1e9f, widest = 0.f;
    for (size_t k = plain; k < mesh.vertices.size(); ++k) {
        const Vector3& v = mesh.vertices[k];
        if (std::fabs(v.x - localX) > 1.f)
            continue;
        lowest = std::min(lowest, v.y);
        highest = std::max(highest, v.y);
        widest = std::max(widest, std::fabs(v.x - localX));
    }
    EXPECT_LT(lowest, top);
    EXPECT_GT(highest, top);
    EXPECT_GE(widest, 0.4f);
    stack->SetActive(false);
    Frames(1);
    EXPECT_EQ(surface->mesh()->vertices.size(), plain) << "no foam once the stack is gone";
}

} // namespace
