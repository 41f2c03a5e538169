#pragma once
// A polygon collider from an outline in local space, convex or not, in either winding:
//   { "type": "PolygonCollider2D", "points": [[-1, 0], [0, 2], [1, 0]] }
// A convex outline of up to 8 points is one shape; other outlines are cut into triangles.
#include <vector>

#include "platform/physics/Collider2D.h"

namespace Engine {

class PolygonCollider2D final : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return _points; }
    void SetPoints(std::vector<Vector2> p_points) {
        _points = std::move(p_points);
        ShapeChanged();
    }

    static void Reflect(TypeBuilder<PolygonCollider2D>& t);

private:
    void BuildShapes(const Detail::Affine2& p_toBody, Detail::ShapeList& p_out) const override;
    std::vector<Vector2> _points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

} // namespace Engine
