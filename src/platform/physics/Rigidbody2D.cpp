/*
 * Keeps a rigid body's settings in fields that exist with or without a Box2D body, and passes
 * changes on when there is one. Velocities, forces and torques given while there is no body wait
 * in the pending fields. Gravity scale and drag go straight to the body, while type, mass,
 * simulation and pose changes go through Physics2D. Setting a pose writes the Transform first,
 * then teleports the body and notes the Transform's version; a move only leaves a target for the
 * coming step.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "platform/physics/Physics2D.h"
#include "platform/runtime/Runtime.h"

namespace Engine {

ENGINE_REGISTER(Rigidbody2D)

void Rigidbody2D::Reflect(TypeBuilder<Rigidbody2D>& t) {
    t.Field("bodyType", &Rigidbody2D::_bodyType)
        .Field("gravityScale", &Rigidbody2D::_gravityScale)
        .Field("mass", &Rigidbody2D::_mass)
        .Field("drag", &Rigidbody2D::_drag)
        .Field("angularDrag", &Rigidbody2D::_angularDrag)
        .Field("simulated", &Rigidbody2D::_simulated)
        .Field("fixedRotation", &Rigidbody2D::_fixedRotation);
}

Rigidbody2D::~Rigidbody2D() {
    // A component that is not in the world's list has nothing to remove, so Physics2D is not
    // called for it.
    if (_enlisted.joined())
        Physics2D::Get().RemoveBody(this);
}

void Rigidbody2D::OnEnable() {
    Physics2D::Get().AddBody(this);
}
void Rigidbody2D::OnDisable() {
    Physics2D::Get().RemoveBody(this);
}
void Rigidbody2D::OnDestroy() {
    if (_enlisted.joined())
        Physics2D::Get().RemoveBody(this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D p_type) {
    if (p_type == _bodyType)
        return;
    _bodyType = p_type;
    Physics2D::Get().ApplyBodyType(this);
}

void Rigidbody2D::SetGravityScale(float p_scale) {
    _gravityScale = p_scale;
    if (_body)
        _body->SetGravityScale(p_scale);
}

void Rigidbody2D::SetMass(float p_mass) {
    _mass = p_mass;
    _massDirty = true;
    Physics2D::Get().ApplyMass(this);
}

void Rigidbody2D::SetDrag(float p_drag) {
    _drag = p_drag;
    // Only the value given to Box2D is limited: for a drag of -2, drag() still returns -2 while
    // the body gets 0.
    if (_body)
        _body->SetLinearDamping(std::max(0.f, p_drag));
}

void Rigidbody2D::SetAngularDrag(float p_drag) {
    _angularDrag = p_drag;
    if (_body)
        _body->SetAngularDamping(std::max(0.f, p_drag));
}

void Rigidbody2D::SetFixedRotation(bool p_fixed) {
    if (p_fixed == _fixedRotation)
        return;
    _fixedRotation = p_fixed;
    if (!_body)
        return;
    _body->SetFixedRotation(p_fixed); // resets the mass to the shapes' own
    // Without applying the mass again the body would go on with the mass computed from its shapes
    // instead of _mass.
    _massDirty = true;
    Physics2D::Get().ApplyMass(this);
}

void Rigidbody2D::SetSimulated(bool p_simulated) {
    if (p_simulated == _simulated)
        return;
    _simulated = p_simulated;
    Physics2D::Get().ApplySimulated(this);
}

Vector2 Rigidbody2D::velocity() const {
    if (!_body)
        return _pendingVelocity;
    b2Vec2 v = _body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 p_velocity) {
    // Box2D ignores a velocity set on a static body, and the value is not kept as pending either.
    if (_body)
        _body->SetLinearVelocity(b2Vec2(p_velocity.x, p_velocity.y));
    else
        _pendingVelocity = p_velocity;
}

float Rigidbody2D::angularVelocity() const {
    // Box2D turns in radians, this class in degrees: a body at pi radians per second reads 180.
    // The pending value is already in degrees.
    return _body ? _body->GetAngularVelocity() * Mathf::Rad2Deg : _pendingAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float p_degreesPerSecond) {
    if (_body)
        _body->SetAngularVelocity(p_degreesPerSecond * Mathf::Deg2Rad);
    else
        _pendingAngularVelocity = p_degreesPerSecond;
}

Vector2 Rigidbody2D::position() const {
    // Outside the simulation the Transform may be moved freely, so it, not the body, holds the
    // current pose.
    if (_body && _simulated) {
        b2Vec2 p = _body->GetPosition();
        return {p.x, p.y};
    }
    return transform()->position();
}

float Rigidbody2D::rotation() const {
    if (_body && _simulated)
        return _body->GetAngle() * Mathf::Rad2Deg;
    return transform()->rotation();
}

void Rigidbody2D::SetPosition(Vector2 p_position) {
    Transform* t = transform();
    t->SetPosition({p_position.x, p_position.y, t->position().z});
    // Drops a target left by MovePosition, which would otherwise pull the body away from its new
    // place in the next step.
    _movePosition.reset();
    if (_body) {
        Physics2D::Get().Teleport(this, p_position, _body->GetAngle());
        // Read after the Transform was written, so the version noted is the one that matches the
        // body's new pose.
        _syncedVersion = t->version();
    }
}

void Rigidbody2D::SetRotation(float p_degrees) {
    Transform* t = transform();
    t->SetRotation(p_degrees);
    _moveRotation.reset();
    if (_body) {
        // Only the angle changes: the body keeps the position it has in the world.
        b2Vec2 p = _body->GetPosition();
        Physics2D::Get().Teleport(this, {p.x, p.y}, p_degrees * Mathf::Deg2Rad);
        _syncedVersion = t->version();
    }
}

void Rigidbody2D::MovePosition(Vector2 p_position) {
    // A static body, or one outside the simulation, has no step to move in: it goes there now.
    if (!_body || !_simulated || _bodyType == RigidbodyType2D::Static)
        SetPosition(p_position);
    else
        _movePosition = p_position;
}

// The angle is kept apart from _movePosition, so one step can take both. A second call before the
// step replaces the first target.
void Rigidbody2D::MoveRotation(float p_degrees) {
    if (!_body || !_simulated || _bodyType == RigidbodyType2D::Static)
        SetRotation(p_degrees);
    else
        _moveRotation = p_degrees;
}

void Rigidbody2D::AddForce(Vector2 p_force, ForceMode2D p_mode) {
    if (_body) {
        b2Vec2 f(p_force.x, p_force.y);
        // A force acts over the step, an impulse changes the velocity at once. For a dynamic body
        // of mass 2, an impulse of 4 adds 2 units per second; a force of 4 over a step of 0.02 s
        // adds 0.04.
        if (p_mode == ForceMode2D::Force)
            _body->ApplyForceToCenter(f, true);
        else
            _body->ApplyLinearImpulseToCenter(f, true);
    } else if (p_mode == ForceMode2D::Force) {
        // Forces and impulses have different units, so they are summed separately until a body
        // exists.
        _pendingForce += p_force;
    } else {
        _pendingImpulse += p_force;
    }
}

void Rigidbody2D::AddTorque(float p_torque, ForceMode2D p_mode) {
    if (_body) {
        if (p_mode == ForceMode2D::Force)
            _body->ApplyTorque(p_torque, true);
        else
            _body->ApplyAngularImpulse(p_torque, true);
    } else if (p_mode == ForceMode2D::Force) {
        _pendingTorque += p_torque;
    } else {
        _pendingAngularImpulse += p_torque;
    }
}

} // namespace Engine
