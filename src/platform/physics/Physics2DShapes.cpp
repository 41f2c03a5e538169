/*
 * Turns a collider's points and radii into Box2D shapes and appends them to a ShapeList. Point
 * lists first go through Weld, which leaves out bad and near-equal points. AddConvex then wraps
 * its points in a hull, while AddPolygon keeps the outline's order and, if it cannot go in whole,
 * cuts it into triangles that each pass through AddConvex. The Add methods return whether they
 * appended anything and leave earlier shapes in the list alone, so calls can be combined.
 */
#include "platform/physics/Physics2DShapes.h"

#include <algorithm>

namespace Engine::Detail {

namespace {

// Box2D asserts on polygons with (almost) no area; stay well clear of its limit.
constexpr float kMinArea = 1e-5f;

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a.
// For (0,0), (1,0), (0,1) it is 1, and swapping a and b gives -1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Sums over the edges, the last one wrapping to the first point. Counter-clockwise outlines come
// out positive, clockwise ones negative, and an empty list gives 0.
float SignedArea(const std::vector<Vector2>& p) {
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % p.size()];
        area += u.x * v.y - v.x * u.y;
    }
    return area * 0.5f;
}

bool Finite(Vector2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Drops points that sit on their predecessor (the last point is compared with the first too when
// p_closed), and any that are not finite.
std::vector<Vector2> Weld(const std::vector<Vector2>& p_points, bool p_closed) {
    std::vector<Vector2> out;
    for (Vector2 p : p_points) {
        if (!Finite(p))
            continue;
        // Measured from the last point kept, not the last one read, so a long run of tiny steps
        // still yields a point whenever it has gone far enough.
        if (!out.empty() && (p - out.back()).sqrMagnitude() < kWeldDistance * kWeldDistance)
            continue;
        out.push_back(p);
    }
    if (p_closed)
        while (out.size() > 1 &&
               (out.back() - out.front()).sqrMagnitude() < kWeldDistance * kWeldDistance)
            out.pop_back();
    return out;
}

// Counter-clockwise convex hull without collinear points (monotone chain).
std::vector<Vector2> Hull(std::vector<Vector2> p) {
    std::sort(p.begin(), p.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3)
        return p;
    std::vector<Vector2> h(2 * p.size());
    size_t k = 0;
    for (const Vector2& q : p) {
        // Popping on zero as well as on right turns is what removes collinear points.
        while (k >= 2 && Cross(h[k - 2], h[k - 1], q) <= 0)
            --k;
        h[k++] = q;
    }
    // The way back builds the upper chain. The bound t keeps it from popping points of the
    // finished lower chain.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    // The upper chain ends on the starting point again, so the last entry is dropped. Points all
    // on one line leave two entries, which AddConvex refuses.
    h.resize(k - 1);
    return h;
}

// Expects a counter-clockwise triangle. Points on an edge count as inside, so they also stop an
// ear from being cut.
bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

} // namespace

// The result applies l first, then p. With p scaling by 2 and moving by 1 in x, and l moving by 3,
// tx becomes 2 * 3 + 1 = 7.
Affine2 Compose(const Affine2& p, const Affine2& l) {
    return {p.a * l.a + p.c * l.b, p.b * l.a + p.d * l.b,          p.a * l.c + p.c * l.d,
            p.b * l.c + p.d * l.d, p.a * l.tx + p.c * l.ty + p.tx, p.b * l.tx + p.d * l.ty + p.ty};
}

bool ShapeList::AddCircle(Vector2 p_center, float p_radius) {
    if (!Finite(p_center) || !std::isfinite(p_radius) || p_radius < b2_linearSlop)
        return false;
    b2CircleShape circle;
    circle.m_p.Set(p_center.x, p_center.y);
    circle.m_radius = p_radius;
    shapes.emplace_back(circle);
    return true;
}

bool ShapeList::AddConvex(const std::vector<Vector2>& p_points) {
    std::vector<Vector2> hull = Hull(Weld(p_points, true));
    // Welding after the hull too: the hull may bring two near points next to each other.
    hull = Weld(hull, true);
    // The hull runs counter-clockwise, so its area needs no absolute value. Too many corners means
    // refusal, not a simplified shape.
    if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices || SignedArea(hull) < kMinArea)
        return false;
    b2Vec2 v[b2_maxPolygonVertices];
    for (size_t i = 0; i < hull.size(); ++i)
        v[i].Set(hull[i].x, hull[i].y);
    b2PolygonShape polygon;
    polygon.Set(v, static_cast<int32>(hull.size()));
    shapes.emplace_back(polygon);
    return true;
}

bool ShapeList::AddPolygon(const std::vector<Vector2>& p_points) {
    std::vector<Vector2> p = Weld(p_points, true);
    if (p.size() < 3)
        return false;
    // From here on the outline is counter-clockwise, so a positive Cross means a convex corner in
    // all the tests below.
    if (SignedArea(p) < 0)
        std::reverse(p.begin(), p.end());
    // Collinear points add nothing to the outline.
    for (size_t i = 0; p.size() >= 3 && i < p.size();) {
        Vector2 prev = p[(i + p.size() - 1) % p.size()], next = p[(i + 1) % p.size()];
        // After an erase, i stays put because it now names the following point, which must be
        // tested against its new neighbour.
        if (std::fabs(Cross(prev, p[i], next)) <= 1e-7f)
            p.erase(p.begin() + static_cast<long>(i));
        else
            ++i;
    }
    if (p.size() < 3)
        return false;
    bool convex = true;
    for (size_t i = 0; i < p.size() && convex; ++i)
        convex = Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) > 0;
    if (convex && p.size() <= b2_maxPolygonVertices)
        return AddConvex(p);

    // Ear clipping: fine for the handful of points an outline has.
    bool any = false;
    // Each pass removes one point or returns, so the loop ends. An L-shaped outline of 6 points
    // loses three ears and leaves a last triangle: 4 pieces.
    while (p.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < p.size(); ++i) {
            size_t ip = (i + p.size() - 1) % p.size(), in = (i + 1) % p.size();
            Vector2 a = p[ip], b = p[i], c = p[in];
            float turn = Cross(a, b, c);
            if (std::fabs(turn) <= 1e-7f) { // a straight corner left behind by earlier clips
                p.erase(p.begin() + static_cast<long>(i));
                // Counts as progress although no triangle was added; otherwise the outline would
                // be taken for one that crosses itself.
                clipped = true;
                break;
            }
            if (turn < 0)
                continue; // reflex
            // A corner may be cut off only if no other point lies in its triangle; otherwise the
            // piece would cover ground outside the outline.
            bool empty = true;
            for (size_t j = 0; j < p.size() && empty; ++j)
                if (j != ip && j != i && j != in && PointInTriangle(p[j], a, b, c))
                    empty = false;
            if (!empty)
                continue;
            // AddConvex may refuse a sliver. The corner goes all the same, and the remaining
            // pieces are still added.
            any |= AddConvex({a, b, c});
            p.erase(p.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped)
            return any; // the outline crosses itself: keep what was found
    }
    any |= AddConvex(p);
    return any;
}

bool ShapeList::AddEdges(const std::vector<Vector2>& p_points) {
    // Welded as an open line, so a path that repeats its first point at the end keeps its closing
    // segment. Fewer than two remaining points add nothing.
    std::vector<Vector2> p = Weld(p_points, false);
    bool any = false;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(p[i].x, p[i].y), b2Vec2(p[i + 1].x, p[i + 1].y));
        shapes.emplace_back(edge);
        any = true;
    }
    return any;
}

} // namespace Engine::Detail
