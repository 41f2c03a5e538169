/*
 * Turns a radius and offset into one circle in the body's frame.
 */
#include "platform/physics/CircleCollider2D.h"

#include "platform/physics/Physics2DShapes.h"

namespace Engine {

ENGINE_REGISTER(CircleCollider2D)

void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& t) {
    t.Base<Collider2D>().Field("radius", &CircleCollider2D::_radius, NotNegative);
}

void CircleCollider2D::BuildShapes(const Detail::Affine2& p_toBody,
                                   Detail::ShapeList& p_out) const {
    // A circle cannot stretch into an ellipse, so one factor serves both axes: radius 0.5 under
    // scales 2 and 3 becomes 1.5.
    float scale = std::max(p_toBody.ScaleX(), p_toBody.ScaleY());
    p_out.AddCircle(p_toBody.Apply(offset()), std::fabs(_radius) * scale);
}

} // namespace Engine
