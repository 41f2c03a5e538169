#pragma once
// The base of the 2D colliders. A collider gives its shape to the nearest Rigidbody2D on its object
// or above it; without one it gets a static body of its own that follows its Transform. A trigger
// (isTrigger) is a sensor: it pushes nothing and reports OnTriggerEnter2D to the components of both
// objects once the step is over (a child collider's body object hears it too). Enabled components
// of active objects hear it; a collider switched off by an earlier callback of the same step hears
// nothing more. Triggers need a dynamic body on one side. Which layers meet is Physics2D's
// collision matrix.
//
//   "offset": [0, 0.2], "isTrigger": true
#include <vector>

#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics2D.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Enlisted.h"

class b2Body;
class b2Fixture;

namespace Engine {

class Rigidbody2D;
namespace Detail {
struct Affine2;
struct ShapeList;
} // namespace Detail

class Collider2D : public Component {
public:
    ~Collider2D() override;

    Vector2 offset() const { return _offset; }
    void SetOffset(Vector2 p_offset);
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool p_trigger);
    float friction() const { return _friction; }
    void SetFriction(float p_friction);
    float bounciness() const { return _bounciness; }
    void SetBounciness(float p_bounciness);

    // The body this collider's shape moves with: the nearest enabled Rigidbody2D on its object or
    // above (nullptr when there is none, or while the collider is disabled).
    Rigidbody2D* attachedRigidbody() const;
    // Whether a world point lies inside this collider as the physics world has it now.
    bool OverlapPoint(Vector2 p_point) const;
    // Box2D shapes this collider has in the world (0 while disabled or degenerate).
    int shapeCount() const { return static_cast<int>(_fixtures.size()); }

    static void Reflect(TypeBuilder<Collider2D>& t);

protected:
    Collider2D() = default;
    // Subclasses call this when a shape field changes; the world rebuilds the shape before the next
    // step or query.
    void ShapeChanged() { _shapeDirty = true; }
    // Appends this collider's shapes, with p_toBody mapping local points into the body's frame.
    virtual void BuildShapes(const Detail::Affine2& p_toBody, Detail::ShapeList& p_out) const = 0;

private:
    friend class Physics2D;
    friend struct Physics2D::Impl;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Vector2 _offset;
    bool _isTrigger = false;
    float _friction = 0.4f;
    float _bounciness = 0.f;

    // Run-time state, owned by Physics2D.
    Rigidbody2D* _rigidbody = nullptr; // attached body component, or nullptr
    b2Body* _ownBody = nullptr;        // the static body of a collider without a Rigidbody2D
    bool _attached = false;
    Enlisted<Collider2D> _enlisted; // in the world's list while enabled
    bool _shapeDirty = true;
    bool _warned = false;
    int _layer = 0;
    float _toBody[6] = {1, 0, 0, 1, 0, 0}; // the Affine2 the fixtures were built with
    unsigned _shapeVersion = 0;            // Transform versions _toBody was checked at
    unsigned _frameVersion = 0;
    Vector2 _syncedPosition; // own body: the pose it was last given
    float _syncedAngle = 0;
    unsigned _syncedVersion = 0;
    std::vector<b2Fixture*> _fixtures;
};

} // namespace Engine
