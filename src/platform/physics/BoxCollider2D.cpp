/*
 * Turns a box's size and offset into one four-cornered convex shape in the body's frame.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/physics/Physics2DShapes.h"

namespace Engine {

ENGINE_REGISTER(BoxCollider2D)

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) {
    t.Base<Collider2D>().Field("size", &BoxCollider2D::_size);
}

void BoxCollider2D::BuildShapes(const Detail::Affine2& p_toBody, Detail::ShapeList& p_out) const {
    // Absolute values keep the corners below in anticlockwise local order even when a size is
    // negative.
    Vector2 h{std::fabs(_size.x) / 2, std::fabs(_size.y) / 2};
    Vector2 o = offset();
    // Each corner is mapped separately, so rotation and uneven scale carry through.
    p_out.AddConvex({p_toBody.Apply({o.x - h.x, o.y - h.y}), p_toBody.Apply({o.x + h.x, o.y - h.y}),
                     p_toBody.Apply({o.x + h.x, o.y + h.y}),
                     p_toBody.Apply({o.x - h.x, o.y + h.y})});
}

} // namespace Engine
