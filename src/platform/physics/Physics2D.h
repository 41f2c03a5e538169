#pragma once
// The 2D physics world on Box2D. It steps in the runtime's fixed step (after the components'
// FixedUpdate): first it takes in what changed since the last step (new, moved, enabled or
// disabled bodies and colliders, changed shapes), then it steps, writes the bodies' poses back to
// their Transforms and finally calls OnTriggerEnter2D on both objects of every trigger contact
// that began. The callbacks run outside Box2D, so they may create, destroy, move or switch off
// anything. Bodies never sleep (sleeping bodies would miss sensor contacts).
//
// Layers: two layers marked to ignore each other never touch, neither solidly nor as triggers.
// content/assets/Layers.json may list pairs, by layer name or number:
//   { "layers": { ... }, "ignoreCollisions": [["Bird", "Bird"]] }
// Code can add or lift pairs with IgnoreLayerCollision; those stay over a reload of the content.
#include <limits>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/runtime/Runtime.h"

namespace Engine {

class Collider2D;
class Rigidbody2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    float fraction = 0;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D final : public RuntimeSystem {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

    // The one world. Components install it in the live runtime when they first need it.
    static Physics2D& Get();
    // Makes sure the world steps with the live runtime (components do this themselves).
    static void Install();

    static Vector2 gravity();
    static void SetGravity(Vector2 p_gravity);

    static void IgnoreLayerCollision(int p_layerA, int p_layerB, bool p_ignore = true);
    static bool GetIgnoreLayerCollision(int p_layerA, int p_layerB);
    // Gravity back to (0, -9.81) and the collision matrix back to the content's (tests).
    static void ResetSettings();

    // Queries see the world as it is now: pending changes are taken in first. Triggers count.
    static Collider2D* OverlapPoint(Vector2 p_point, int p_layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapCircle(Vector2 p_center, float p_radius,
                                     int p_layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 p_center, float p_radius,
                                                     int p_layerMask = DefaultRaycastLayers);
    // The nearest collider along the ray (rays that start inside a shape do not hit it).
    static RaycastHit2D Raycast(Vector2 p_origin, Vector2 p_direction,
                                float p_distance = std::numeric_limits<float>::infinity(),
                                int p_layerMask = DefaultRaycastLayers);

    // Takes in moved Transforms and pending changes now (the step does it by itself).
    static void SyncTransforms();

    // What the world holds (tests, benchmarks).
    static int bodyCount();
    static int contactCount();

    void FixedStep(float p_dt) override;
    // A scene load leaves nothing of the old scene in the world, so a scene plays the same the
    // second time as the first.
    void AfterSceneUnload() override;

    struct Impl;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    Physics2D();
    ~Physics2D() override;

    void AddBody(Rigidbody2D* p_body);
    void RemoveBody(Rigidbody2D* p_body);
    void AddCollider(Collider2D* p_collider);
    void RemoveCollider(Collider2D* p_collider);
    // Body changes from the components.
    void CreateBody(Rigidbody2D* p_body);
    void ApplyBodyType(Rigidbody2D* p_body);
    void ApplySimulated(Rigidbody2D* p_body);
    void Teleport(Rigidbody2D* p_body, Vector2 p_position, float p_radians);
    void ApplyMass(Rigidbody2D* p_body);
    // Takes in what changed since the last step. With p_stepFollows, bodies whose Transform was
    // moved a little (a flock carried by its frame) go there through their velocity during the
    // step; otherwise, and for queries, they are put there at once.
    void Flush(bool p_stepFollows = false);
    Rigidbody2D* NearestBody(const Collider2D* p_collider) const;

    std::unique_ptr<Impl> _impl;
};

} // namespace Engine
