/*
 * Ties a collider's life and settings to the physics world. Enabling enlists it and disabling
 * removes it, while the setters store a value and mark the shape dirty, leaving the rebuild to the
 * world. Queries therefore have to bring the world up to date before they read fixtures.
 */
#include "platform/physics/Collider2D.h"

#include <box2d/box2d.h>

#include "platform/physics/Physics2D.h"
#include "platform/physics/Physics2DShapes.h"

namespace Engine {

ENGINE_REGISTER(Collider2D)

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) {
    t.Field("offset", &Collider2D::_offset)
        .Field("isTrigger", &Collider2D::_isTrigger)
        .Field("friction", &Collider2D::_friction)
        .Field("bounciness", &Collider2D::_bounciness);
}

Collider2D::~Collider2D() {
    // Only a collider still enlisted is removed, so the world's list keeps no pointer to a dead
    // object.
    if (_enlisted.joined())
        Physics2D::Get().RemoveCollider(this);
}

void Collider2D::OnEnable() {
    Physics2D::Get().AddCollider(this);
}
void Collider2D::OnDisable() {
    Physics2D::Get().RemoveCollider(this);
}
void Collider2D::OnDestroy() {
    if (_enlisted.joined())
        Physics2D::Get().RemoveCollider(this);
}

void Collider2D::SetOffset(Vector2 p_offset) {
    _offset = p_offset;
    ShapeChanged();
}

void Collider2D::SetIsTrigger(bool p_trigger) {
    // Setting the same value again does not force a rebuild.
    if (p_trigger == _isTrigger)
        return;
    _isTrigger = p_trigger;
    ShapeChanged();
}

void Collider2D::SetFriction(float p_friction) {
    _friction = p_friction;
    ShapeChanged();
}

void Collider2D::SetBounciness(float p_bounciness) {
    _bounciness = p_bounciness;
    ShapeChanged();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The world attaches shapes lazily; the answer is the one it will reach.
    return _enlisted.joined() ? Physics2D::Get().NearestBody(this) : nullptr;
}

bool Collider2D::OverlapPoint(Vector2 p_point) const {
    // Must come before the loop, since pending changes can replace the entries of _fixtures.
    Physics2D::SyncTransforms();
    for (b2Fixture* f : _fixtures)
        if (f->GetBody()->IsEnabled() && f->TestPoint(b2Vec2(p_point.x, p_point.y)))
            return true;
    return false;
}

} // namespace Engine
