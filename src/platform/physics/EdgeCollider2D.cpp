/*
 * Turns a list of local points into a chain of edges in the body's frame.
 */
#include "platform/physics/EdgeCollider2D.h"

#include "platform/physics/Physics2DShapes.h"

namespace Engine {

ENGINE_REGISTER(EdgeCollider2D)

void EdgeCollider2D::Reflect(TypeBuilder<EdgeCollider2D>& t) {
    t.Base<Collider2D>().Field("points", &EdgeCollider2D::_points);
}

void EdgeCollider2D::BuildShapes(const Detail::Affine2& p_toBody, Detail::ShapeList& p_out) const {
    std::vector<Vector2> points;
    points.reserve(_points.size());
    // The offset is added in local space, before mapping, so it turns and scales with the object.
    // Point order and count are kept.
    for (Vector2 p : _points)
        points.push_back(p_toBody.Apply(p + offset()));
    p_out.AddEdges(points);
}

} // namespace Engine
