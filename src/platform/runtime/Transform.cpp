/*
 * Works out world placement from local position, z rotation and scale by walking up the parent
 * chain on each call, with no cached matrix. World setters turn their value into a local one and
 * store it through the local setters, which call Changed to bump the version of the whole subtree.
 * Parent and child links are kept in both directions, so SetParent and DetachFromParent have to
 * update both sides. The walks end only because SetParent refuses cycles.
 */
#include "platform/runtime/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/runtime/Runtime.h"

namespace Engine {

namespace {
// Scales first, then rotates, then moves. (a, b) is where the local x axis lands and (c, d) the y
// axis: 90 degrees with scale (2, 3) gives roughly (0, 2) and (-3, 0).
Transform::Affine LocalAffine(Vector3 p_pos, float p_degrees, Vector3 p_scale) {
    float r = p_degrees * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * p_scale.x, sn * p_scale.x, -sn * p_scale.y, cs * p_scale.y,
            p_pos.x,        p_pos.y,        p_pos.z};
}
// Applies l first, then p, so the order of the arguments matters. Depth z is only added up; no
// scale or rotation touches it.
Transform::Affine Compose(const Transform::Affine& p, const Transform::Affine& l) {
    return {p.a * l.a + p.c * l.b,
            p.b * l.a + p.d * l.b,
            p.a * l.c + p.c * l.d,
            p.b * l.c + p.d * l.d,
            p.a * l.tx + p.c * l.ty + p.tx,
            p.b * l.tx + p.d * l.ty + p.ty,
            p.z + l.z};
}
} // namespace

Transform::Affine Transform::LocalToWorld() const {
    Affine local = LocalAffine(_localPosition, _localEuler.z, _localScale);
    return _parent ? Compose(_parent->LocalToWorld(), local) : local;
}

Vector3 Transform::position() const {
    // The parent's matrix applied to the local position: the own rotation and scale do not move
    // the origin, so they are not worked out.
    return _parent ? _parent->LocalToWorld().Apply(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 p_world) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p_world) : p_world);
}

// Angles are summed without wrapping: 270 under a parent at 180 reads 450.
float Transform::rotation() const {
    return _localEuler.z + (_parent ? _parent->rotation() : 0.f);
}

void Transform::SetRotation(float p_degrees) {
    SetLocalRotation(p_degrees - (_parent ? _parent->rotation() : 0.f));
}

Vector3 Transform::eulerAngles() const {
    Vector3 e = _localEuler;
    for (Transform* p = _parent; p; p = p->_parent)
        e += p->_localEuler;
    return e;
}

// Multiplies scales axis by axis and ignores rotation between levels: a child turned 90 degrees
// under a parent scaled (2, 1) still reads (2, 1).
Vector3 Transform::lossyScale() const {
    Vector3 s = _localScale;
    for (Transform* p = _parent; p; p = p->_parent)
        s = Vector3::Scale(s, p->_localScale);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 p_local) const {
    return LocalToWorld().Apply(p_local);
}

// Inverts the 2x2 part through its determinant. With scale 2 and tx 10, world x 14 gives (2 * 4) /
// 4 = 2.
Vector3 Transform::InverseTransformPoint(Vector3 p_world) const {
    Affine m = LocalToWorld();
    float det = m.a * m.d - m.b * m.c;
    // A scale of 0 on x or y flattens the space and leaves no inverse; x and y then come back as 0
    // instead of a division by zero.
    if (std::fabs(det) < 1e-12f)
        return {0, 0, p_world.z - m.z};
    float x = p_world.x - m.tx, y = p_world.y - m.ty;
    return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det, p_world.z - m.z};
}

Vector3 Transform::TransformDirection(Vector3 p_local) const {
    float r = rotation() * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * p_local.x - sn * p_local.y, sn * p_local.x + cs * p_local.y, p_local.z};
}

void Transform::DetachFromParent() {
    if (!_parent)
        return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

void Transform::SetParent(Transform* p_parent, bool p_worldPositionStays) {
    if (p_parent == _parent)
        return;
    // A cycle would make the parent walks endless. The assert stops debug builds; where asserts
    // are compiled out, the check below leaves the hierarchy unchanged.
    assert(p_parent != this && !(p_parent && p_parent->IsChildOf(this)));
    if (p_parent && (p_parent == this || p_parent->IsChildOf(this)))
        return;
    GameObject* go = gameObject();
    // The active state and the world values depend on the old parent, so they must be read before
    // the link is cut.
    bool wasActive = go ? go->activeInHierarchy() : false;
    Vector3 worldPos = position();
    float worldRot = rotation();
    Vector3 worldScale = lossyScale();
    DetachFromParent();
    _parent = p_parent;
    if (_parent)
        _parent->_children.push_back(this);
    // Writes the fields directly, so the single Changed below covers them all. Of the Euler angles
    // only z is adjusted.
    if (p_worldPositionStays) {
        _localPosition = _parent ? _parent->InverseTransformPoint(worldPos) : worldPos;
        _localEuler.z = worldRot - (_parent ? _parent->rotation() : 0.f);
        Vector3 ps = _parent ? _parent->lossyScale() : Vector3::one();
        // World scale 3 under a parent scale of 2 becomes 1.5. Under a parent scale near 0 the
        // world value is stored as it is.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
        _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // Needed even when the local values were kept, because a new parent moves the object in the
    // world.
    Changed();
    if (go && Runtime::Exists())
        Runtime::Get().OnActiveChanged(go, wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!_parent)
        return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int p_index) {
    if (!_parent)
        return;
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so the index is the final place: moving A to 1 in A, B, C gives
    // B, A, C.
    p_index = std::clamp(p_index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + p_index, this);
}

void Transform::SetAsLastSibling() {
    // Far beyond any real child count; the clamp turns it into the end of the list.
    SetSiblingIndex(1 << 30);
}

// Takes one name per pass and follows the first child that matches, without going back to try a
// later sibling of the same name. An empty path returns this transform itself.
Transform* Transform::Find(std::string_view p_path) const {
    const Transform* t = this;
    while (!p_path.empty()) {
        size_t slash = p_path.find('/');
        std::string_view part = p_path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->_children)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        t = next;
        p_path = slash == std::string_view::npos ? std::string_view{} : p_path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return t;
}

// A transform counts as a child of itself; a null p_other gives false.
bool Transform::IsChildOf(const Transform* p_other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == p_other)
            return true;
    return false;
}

unsigned Transform::version() const {
    return _version;
}

void Transform::Changed() {
    ++_version;
    for (Transform* c : _children)
        c->Changed();
}

} // namespace Engine
