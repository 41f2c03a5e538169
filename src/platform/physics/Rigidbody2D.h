#pragma once
// A 2D physics body on the object: dynamic (moved by gravity, velocity and contacts), kinematic
// (moved by its velocity only) or static. The colliders of the object and of its children (down to
// the next body) are its shapes. Its pose follows the Transform both ways: moving the Transform
// teleports the body before the next step, and each step writes the body's pose back.
//
//   { "type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0, "mass": 1,
//     "simulated": true, "fixedRotation": false, "drag": 0, "angularDrag": 0.05 }
#include <optional>
#include <vector>

#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics2D.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Enlisted.h"

class b2Body;

namespace Engine {

class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D final : public Component {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return _bodyType; }
    void SetBodyType(RigidbodyType2D p_type);
    bool isKinematic() const { return _bodyType == RigidbodyType2D::Kinematic; }

    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float p_scale);
    float mass() const { return _mass; }
    void SetMass(float p_mass);
    float drag() const { return _drag; }
    void SetDrag(float p_drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float p_drag);
    bool fixedRotation() const { return _fixedRotation; }
    void SetFixedRotation(bool p_fixed);

    // Off: the body and its colliders leave the simulation (no motion, no contacts) but keep their
    // velocity; the Transform can be moved freely and the body starts from there when turned on.
    bool simulated() const { return _simulated; }
    void SetSimulated(bool p_simulated);

    // Units per second.
    Vector2 velocity() const;
    void SetVelocity(Vector2 p_velocity);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float p_degreesPerSecond);

    // World pose of the body. Setting them teleports the body and moves the Transform at once.
    Vector2 position() const;
    void SetPosition(Vector2 p_position);
    float rotation() const; // degrees
    void SetRotation(float p_degrees);

    // Moves the body to the point during the next step (kinematic bodies push what they meet).
    void MovePosition(Vector2 p_position);
    void MoveRotation(float p_degrees);

    void AddForce(Vector2 p_force, ForceMode2D p_mode = ForceMode2D::Force);
    void AddTorque(float p_torque, ForceMode2D p_mode = ForceMode2D::Force);

    // Colliders whose shapes this body carries now (tests, tools).
    const std::vector<Collider2D*>& attachedColliders() const { return _colliders; }

    static void Reflect(TypeBuilder<Rigidbody2D>& t);

private:
    friend class Physics2D;
    friend struct Physics2D::Impl;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
    float _gravityScale = 1.f;
    float _mass = 1.f;
    float _drag = 0.f;
    float _angularDrag = 0.05f;
    bool _simulated = true;
    bool _fixedRotation = false;

    // Run-time state, owned by Physics2D.
    b2Body* _body = nullptr;
    Enlisted<Rigidbody2D> _enlisted; // in the world's list while enabled
    Vector2 _pendingVelocity;        // kept while there is no body
    float _pendingAngularVelocity = 0;
    Vector2 _pendingForce, _pendingImpulse;
    float _pendingTorque = 0, _pendingAngularImpulse = 0;
    std::optional<Vector2> _movePosition;
    std::optional<float> _moveRotation;
    Vector2 _savedVelocity; // restored after a MovePosition step
    float _savedAngularVelocity = 0;
    bool _restoreVelocity = false, _restoreAngularVelocity = false;
    // A move of the Transform (its parent carried it) that the body makes through its velocity
    // during the coming step instead of jumping there: no teleport, no pair search of its own.
    Vector2 _carry;
    bool _carrying = false;
    Vector2 _syncedPosition; // the pose body and Transform last agreed on
    float _syncedAngle = 0;  // radians
    unsigned _syncedVersion = 0;
    bool _massDirty = true;
    std::vector<Collider2D*> _colliders;
};

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::RigidbodyType2D, {"Dynamic", Engine::RigidbodyType2D::Dynamic},
                     {"Kinematic", Engine::RigidbodyType2D::Kinematic},
                     {"Static", Engine::RigidbodyType2D::Static})
