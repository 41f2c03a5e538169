#pragma once
// Position, rotation about z (degrees, Euler vector kept) and scale (may be negative) in a
// hierarchy.
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Engine {

class Transform final : public Component {
public:
    Transform() = default;

    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p_value) {
        _localPosition = p_value;
        Changed();
    }
    Vector3 localEulerAngles() const { return _localEuler; }
    void SetLocalEulerAngles(Vector3 p_value) {
        _localEuler = p_value;
        Changed();
    }
    // Rotation about z in degrees (the only one that moves 2D drawing and physics).
    float localRotation() const { return _localEuler.z; }
    void SetLocalRotation(float p_degrees) {
        _localEuler.z = p_degrees;
        Changed();
    }
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(Vector3 p_value) {
        _localScale = p_value;
        Changed();
    }

    Vector3 position() const;
    void SetPosition(Vector3 p_world);
    float rotation() const; // world z rotation in degrees
    void SetRotation(float p_degrees);
    Vector3 eulerAngles() const;
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 p_local) const;
    Vector3 InverseTransformPoint(Vector3 p_world) const;
    Vector3 TransformDirection(Vector3 p_local) const; // rotation only
    Vector3 right() const { return TransformDirection({1, 0, 0}); }
    Vector3 up() const { return TransformDirection({0, 1, 0}); }
    void Translate(Vector3 p_delta) { SetPosition(position() + p_delta); }
    void Rotate(float p_degrees) { SetLocalRotation(localRotation() + p_degrees); }

    Transform* parent() const { return _parent; }
    // Keeps the world position, rotation and scale unless p_worldPositionStays is false.
    void SetParent(Transform* p_parent, bool p_worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int p_index) const { return _children.at(static_cast<size_t>(p_index)); }
    const std::vector<Transform*>& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int p_index);
    void SetAsLastSibling();
    // Finds a descendant by a path of names ("Skin/Body").
    Transform* Find(std::string_view p_path) const;
    Transform* root();
    bool IsChildOf(const Transform* p_other) const;

    // The 2D affine matrix to world space: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, z = 0;
        // A point of this space in world space (what position() and TransformPoint give).
        Vector3 Apply(Vector3 p_local) const {
            return {a * p_local.x + c * p_local.y + tx, b * p_local.x + d * p_local.y + ty,
                    z + p_local.z};
        }
    };
    Affine LocalToWorld() const;

    // Bumped whenever this transform or one of its ancestors moves; physics and drawing watch it.
    unsigned version() const;

private:
    friend class GameObject;
    friend class Runtime;
    void Changed();
    void DetachFromParent();

    Vector3 _localPosition{0, 0, 0};
    Vector3 _localEuler{0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    unsigned _version = 1;
};

} // namespace Engine

#include "platform/runtime/GameObject.h"
