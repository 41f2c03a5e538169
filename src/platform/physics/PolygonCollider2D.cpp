/*
 * Carries an outline's points into body space for the shape list and makes them a reflected field.
 */
#include "platform/physics/PolygonCollider2D.h"

#include "platform/physics/Physics2DShapes.h"

namespace Engine {

ENGINE_REGISTER(PolygonCollider2D)

void PolygonCollider2D::Reflect(TypeBuilder<PolygonCollider2D>& t) {
    t.Base<Collider2D>().Field("points", &PolygonCollider2D::_points);
}

void PolygonCollider2D::BuildShapes(const Detail::Affine2& p_toBody,
                                    Detail::ShapeList& p_out) const {
    std::vector<Vector2> points;
    points.reserve(_points.size());
    // The offset is added in local space, so p_toBody scales and turns it together with the
    // outline.
    for (Vector2 p : _points)
        points.push_back(p_toBody.Apply(p + offset()));
    p_out.AddPolygon(points);
}

} // namespace Engine
