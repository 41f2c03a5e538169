#pragma once
// Box2D shapes built from collider fields, shared by the collider sources and the physics world.
// Engine-internal: game code includes the collider headers, never this one.
#include <variant>
#include <vector>

#include <box2d/box2d.h>

#include "platform/math/Math.h"

namespace Engine::Detail {

// A 2D affine map from a collider's local space to its body's frame (x' = a*x + c*y + tx, ...).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
    bool Mirrored() const { return a * d - b * c < 0; }
    bool operator==(const Affine2&) const = default;
};
Affine2 Compose(const Affine2& p_outer, const Affine2& p_inner);

using Shape = std::variant<b2CircleShape, b2PolygonShape, b2EdgeShape>;

struct ShapeList {
    std::vector<Shape> shapes;
    // Adds a circle; false (nothing added) when the radius is too small for the solver.
    bool AddCircle(Vector2 p_center, float p_radius);
    // Adds a convex polygon of 3 to 8 points in any order; false when it is degenerate.
    bool AddConvex(const std::vector<Vector2>& p_points);
    // Adds a simple polygon (points in order, convex or not, either winding): one convex piece when
    // it is convex and small enough, otherwise triangles. False when nothing usable remains.
    bool AddPolygon(const std::vector<Vector2>& p_points);
    // Adds two-sided segments between consecutive points, skipping ones too short to collide.
    bool AddEdges(const std::vector<Vector2>& p_points);
};

// Points closer than this are one point to the solver.
inline constexpr float kWeldDistance = 2.f * b2_linearSlop;

} // namespace Engine::Detail
