// Questions to the world: which collider lies at a point or within a circle.
#include "platform/physics/PhysicsWorld.h"

#include <functional>

namespace Engine {

using namespace PhysicsInternal;

// ---- queries ----------------------------------------------------------------------------------

namespace {

// Collects colliders for b2World::QueryAABB, which only compares bounding boxes; accept makes the
// exact test.
struct QueryAll final : b2QueryCallback {
    std::function<bool(b2Fixture*)> accept;
    std::vector<Collider2D*> found;
    bool first = false;
    bool ReportFixture(b2Fixture* p_fixture) override {
        Collider2D* c = ColliderOf(p_fixture);
        // The null test must come first, because the accept functions below use the collider
        // without checking it.
        if (!c || !accept(p_fixture))
            return true;
        // Box2D reports each fixture on its own, so a collider with several shapes would otherwise
        // be listed more than once.
        if (std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        // Returning false ends the query, so with first set it stops at the first accepted
        // fixture.
        return !first;
    }
};

} // namespace

// Moves the layer's bit to the bottom: mask 5 (binary 101) gives 1 for layer 2 and 0 for layer 1.
// The layer must lie in 0 to 31 for the shift to be defined.
static bool InMask(int p_mask, int p_layer) {
    return (p_mask >> p_layer) & 1;
}

Collider2D* Physics2D::OverlapPoint(Vector2 p_point, int p_layerMask) {
    Physics2D& self = Get();
    self.Flush();
    QueryAll q;
    q.first = true;
    b2Vec2 p(p_point.x, p_point.y);
    q.accept = [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        return InMask(p_layerMask, c->_layer) && f->TestPoint(p);
    };
    // The box only gathers candidates. TestPoint decides, so the small margin does not widen the
    // hit area. Where colliders overlap, the one returned depends on Box2D's query order.
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    self._impl->world.QueryAABB(&q, box);
    return q.found.empty() ? nullptr : q.found.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 p_center, float p_radius,
                                                     int p_layerMask) {
    Physics2D& self = Get();
    self.Flush();
    QueryAll q;
    b2CircleShape circle;
    circle.m_p.Set(p_center.x, p_center.y);
    circle.m_radius = std::max(p_radius, 0.f);
    // The circle's centre is already in world units, so it is tested with an identity transform,
    // while the other shape uses its body's.
    b2Transform identity;
    identity.SetIdentity();
    q.accept = [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        if (!InMask(p_layerMask, c->_layer))
            return false;
        // A chain shape has one child per edge and each must be tested; circles and polygons have
        // a single child.
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child)
            if (b2TestOverlap(&circle, 0, f->GetShape(), child, identity,
                              f->GetBody()->GetTransform()))
                return true;
        return false;
    };
    b2AABB box;
    box.lowerBound = circle.m_p - b2Vec2(circle.m_radius, circle.m_radius);
    box.upperBound = circle.m_p + b2Vec2(circle.m_radius, circle.m_radius);
    self._impl->world.QueryAABB(&q, box);
    return q.found;
}

// Returns the first collider in query order, which need not be the nearest to the centre.
Collider2D* Physics2D::OverlapCircle(Vector2 p_center, float p_radius, int p_layerMask) {
    std::vector<Collider2D*> all = OverlapCircleAll(p_center, p_radius, p_layerMask);
    return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2D::Raycast(Vector2 p_origin, Vector2 p_direction, float p_distance,
                                int p_layerMask) {
    Physics2D& self = Get();
    self.Flush();
    RaycastHit2D hit;
    Vector2 dir = p_direction.normalized();
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (dir == Vector2{} || !(p_distance > 0))
        return hit;
    // An infinite length would spoil the end point: direction (1, 0) times infinity gives NaN for
    // y.
    float length = std::isfinite(p_distance) ? p_distance : 1e6f;
    struct Ray final : b2RayCastCallback {
        int mask = 0;
        RaycastHit2D* hit = nullptr;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider2D* c = ColliderOf(f);
            if (!c || !InMask(mask, c->_layer))
                return -1.f; // look through it
            // Overwriting is right because each returned fraction shortens the ray: after a hit at
            // 0.4, farther shapes are no longer reported, so the last hit written is the nearest.
            hit->collider = c;
            hit->point = {point.x, point.y};
            hit->normal = {normal.x, normal.y};
            hit->fraction = fraction;
            return fraction; // only nearer hits from now on
        }
    } ray;
    ray.mask = p_layerMask;
    ray.hit = &hit;
    Vector2 end = p_origin + dir * length;
    self._impl->world.RayCast(&ray, b2Vec2(p_origin.x, p_origin.y), b2Vec2(end.x, end.y));
    // The fraction is relative to the length actually cast: 0.25 of a ray of 20 units is a
    // distance of 5.
    if (hit)
        hit.distance = hit.fraction * length;
    return hit;
}

} // namespace Engine
