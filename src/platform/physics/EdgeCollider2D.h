#pragma once
// An open line of segments through points in local space, solid from both sides:
//   { "type": "EdgeCollider2D", "points": [[-25, 0], [-24, 0.1], ...] }
// Setting the same number of points again (a surface that moves every frame) updates the shape in
// place, so what touches it stays touching instead of entering again.
#include <vector>

#include "platform/physics/Collider2D.h"

namespace Engine {

class EdgeCollider2D final : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return _points; }
    void SetPoints(const std::vector<Vector2>& p_points) {
        _points = p_points;
        ShapeChanged();
    }
    int pointCount() const { return static_cast<int>(_points.size()); }

    static void Reflect(TypeBuilder<EdgeCollider2D>& t);

private:
    void BuildShapes(const Detail::Affine2& p_toBody, Detail::ShapeList& p_out) const override;
    std::vector<Vector2> _points{{-0.5f, 0}, {0.5f, 0}};
};

} // namespace Engine
