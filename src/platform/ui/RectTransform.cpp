/*
 * Turns anchors, pivot, anchored position and size delta into rectangles and Transform positions.
 * Rectangles are worked out on demand by climbing the parents, while layout goes down the
 * hierarchy, handing each computed rectangle to the children. ApplyLayout compares the Transform
 * with the position it last wrote, so a move made from outside becomes part of the anchored
 * position. Content shorthands are folded into the plain fields once, by Awake or the first
 * ApplyLayout, whichever comes first.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Canvas.h"

namespace Engine {

namespace {

bool Given(Vector2 v) {
    return !std::isnan(v.x) && !std::isnan(v.y);
}

RectTransform* ParentRect(const Component& p_self) {
    Transform* parent = p_self.transform()->parent();
    return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

} // namespace

Rect RectTransform::parentRect() const {
    const RectTransform* parent = ParentRect(*this);
    return parent ? parent->rect() : Rect{};
}

// The anchors' share of the parent plus sizeDelta: across a parent 400 wide, anchors 0 and 1 with
// sizeDelta.x -40 give 360, and pivot 0.5 starts the rectangle at x -180.
Rect RectTransform::RectIn(const Rect& p_parent) const {
    Vector2 size{(anchorMax.x - anchorMin.x) * p_parent.width + sizeDelta.x,
                 (anchorMax.y - anchorMin.y) * p_parent.height + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    const RectTransform* parent = ParentRect(*this);
    if (!parent)
        return RectIn(Rect{});
    // A canvas's own rectangle is the screen in canvas units: its parent does not matter.
    if (const Canvas* c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas())
        return RectIn(Rect{});
    return RectIn(parent->rect());
}

// With the anchors apart, the pivot picks the point between them: a parent from -200 to 200,
// anchors 0 and 1 and pivot 0.25 give x -100.
Vector2 RectTransform::AnchorReference(const Rect& p_parent) const {
    Vector2 lo{p_parent.x + anchorMin.x * p_parent.width,
               p_parent.y + anchorMin.y * p_parent.height};
    Vector2 hi{p_parent.x + anchorMax.x * p_parent.width,
               p_parent.y + anchorMax.y * p_parent.height};
    return {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// Moves the left and bottom edges and leaves offsetMax as it was. With pivot 0.5, position 0 and
// size delta 100, going from -50 to -30 makes the size delta 80 and the position 10, so the far
// edge stays at 50.
void RectTransform::SetOffsetMin(Vector2 p_value) {
    Vector2 offset = p_value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vector2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 p_value) {
    Vector2 offset = p_value - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Vector2{offset.x * pivot.x, offset.y * pivot.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis p_axis, float p_size) {
    Rect parent = parentRect();
    if (p_axis == Axis::Horizontal)
        sizeDelta.x = p_size - (anchorMax.x - anchorMin.x) * parent.width;
    else
        sizeDelta.y = p_size - (anchorMax.y - anchorMin.y) * parent.height;
}

void RectTransform::GetWorldCorners(Vector2 p_corners[4]) const {
    Rect r = rect();
    Transform::Affine m = transform()->LocalToWorld();
    const Vector2 local[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    for (int i = 0; i < 4; ++i)
        p_corners[i] = {m.a * local[i].x + m.c * local[i].y + m.tx,
                        m.b * local[i].x + m.d * local[i].y + m.ty};
}

Vector2 RectTransform::ScreenToLocalPoint(Vector2 p_screen) const {
    Transform::Affine m = transform()->LocalToWorld();
    float det = m.a * m.d - m.b * m.c;
    // A zero scale leaves no inverse to apply.
    if (std::fabs(det) < 1e-12f)
        return {NAN, NAN};
    float x = p_screen.x - m.tx, y = p_screen.y - m.ty;
    return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det};
}

bool RectTransform::ContainsScreenPoint(Vector2 p_screen) const {
    // Scaled to nothing, the point is NaN and touches nothing.
    Vector2 local = ScreenToLocalPoint(p_screen);
    Rect r = rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void RectTransform::ApplyShorthands() {
    if (!_shorthandsPending)
        return;
    // Cleared so that later changes to the anchors or offsets are not overwritten by the next
    // layout.
    _shorthandsPending = false;
    if (_stretch) {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
    }
    if (Given(_anchorBoth))
        anchorMin = anchorMax = _anchorBoth;
    // The offsets go last because stretch would wipe the size delta they set; each setter keeps
    // the opposite edge, so both can be given.
    if (Given(_offsetMin))
        SetOffsetMin(_offsetMin);
    if (Given(_offsetMax))
        SetOffsetMax(_offsetMax);
}

void RectTransform::Awake() {
    ApplyShorthands();
    // A position given to the Transform before it woke (a copy made at a point) wins over the
    // anchored position of the content.
    Vector3 local = transform()->localPosition();
    if (local.x != 0 || local.y != 0) {
        Vector2 reference = AnchorReference(parentRect());
        // The reverse of ApplyLayout's sum; recording the position as written keeps the first
        // layout from adding it again as a move.
        anchoredPosition = {local.x - reference.x, local.y - reference.y};
        _written = {local.x, local.y};
        _hasWritten = true;
    }
}

void RectTransform::ApplyLayout(const Rect& p_parentRect) {
    ApplyShorthands();
    Transform* t = transform();
    Vector3 local = t->localPosition();
    // Has to run before the target is computed: last written x 10 and now 25 adds 15 to the
    // anchored position, where the target would otherwise put the object back at 10.
    if (_hasWritten && (local.x != _written.x || local.y != _written.y))
        anchoredPosition += Vector2{local.x - _written.x, local.y - _written.y};
    Vector2 reference = AnchorReference(p_parentRect);
    Vector2 target{reference.x + anchoredPosition.x, reference.y + anchoredPosition.y};
    // Unchanged positions are not written again, and z is passed through untouched.
    if (!_hasWritten || target.x != local.x || target.y != local.y)
        t->SetLocalPosition({target.x, target.y, local.z});
    _written = target;
    _hasWritten = true;
}

void RectTransform::LayoutChildren(Transform* p_transform, const Rect& p_rect) {
    for (Transform* child : p_transform->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeSelf())
            continue;
        if (auto* rt = go->GetComponent<RectTransform>()) {
            rt->ApplyLayout(p_rect);
            // RectIn on the rectangle in hand gives the child's rectangle without climbing the
            // parents again, as rect() would.
            LayoutChildren(child, rt->RectIn(p_rect));
        } else {
            LayoutChildren(child, Rect{});
        }
    }
}

void RectTransform::ForceLayout() {
    if (Canvas* c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas())
        c->ApplyScreen();
    else
        ApplyLayout(parentRect());
    // rect() reads the plain fields, so it comes after ApplyLayout has folded in the shorthands.
    LayoutChildren(transform(), rect());
}

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchor", &RectTransform::_anchorBoth)
        .Field("stretch", &RectTransform::_stretch)
        .Field("offsetMin", &RectTransform::_offsetMin)
        .Field("offsetMax", &RectTransform::_offsetMax);
}

ENGINE_REGISTER(RectTransform)

} // namespace Engine
