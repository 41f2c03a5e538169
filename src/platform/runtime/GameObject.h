/*
 * Objects own their components and answer typed searches over them. Searches test each component
 * with dynamic_cast, so asking for a base class also finds derived ones. Downward searches recurse
 * through the Transform's children and upward ones follow its parents; the same searches on
 * Component forward to the owning object. The template bodies come after the Transform include
 * because they use its members.
 */
#pragma once
// A named object in a scene: a Transform, a layer, an active flag and components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Engine {

class Transform;

class GameObject final : public Object {
public:
    // Creates an object in the current scene (active, at the origin) or under a parent.
    static GameObject* Create(const std::string& p_name = "GameObject",
                              Transform* p_parent = nullptr);
    ~GameObject() override;

    Transform* transform() const { return _transform; }
    int layer = 0;
    std::string tag;

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool p_active);

    template <class T, class... A> T* AddComponent(A&&... p_args) {
        static_assert(std::is_base_of_v<Component, T>);
        // The untyped overload returns the pointer it was given, so casting it back to T is valid.
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(p_args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> p_component);

    template <class T> T* GetComponent() const {
        // Components are kept in the order they were added, so the earliest match wins.
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool p_includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool p_includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // The scene this object belongs to; -1 once marked to survive scene loads.
    int scene() const;
    // Follows the root as scene() does, so a child of a surviving root survives too.
    bool dontDestroyOnLoad() const { return scene() < 0; }
    bool isDestroyQueued() const { return _destroyQueued; }

    // Finds an active root object (or a path below it) by name.
    static GameObject* Find(const std::string& p_path);

private:
    friend class Runtime;
    friend class Component;
    // Private, so that outside code goes through Create and the Runtime sets the object up.
    GameObject() = default;

    // scene() and the downward searches follow this without a null test, so it must be set before
    // they are used.
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    // The object's own flag; it can be true while an inactive parent keeps the object inactive.
    bool _activeSelf = true;
    bool _destroyQueued = false;
    // Takes effect only on a root, since scene() reads it there.
    int _scene = 0;
};

} // namespace Engine

#include "platform/runtime/Transform.h"

namespace Engine {

template <class T> T* GameObject::GetComponentInChildren(bool p_includeInactive) const {
    // This looks at the parents as well, so a search that starts below an inactive object finds
    // nothing unless inactive ones are included.
    if (!p_includeInactive && !activeInHierarchy())
        return nullptr;
    if (auto* t = GetComponent<T>())
        return t;
    // The search goes depth first: with children B and C under A, and D under B, the order is A,
    // B, D, C. A match in D therefore comes before one in C.
    for (Transform* child : _transform->children())
        if (auto* t = child->gameObject()->GetComponentInChildren<T>(p_includeInactive))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool p_includeInactive) const {
    std::vector<T*> out;
    if (!p_includeInactive && !activeInHierarchy())
        return out;
    // Own components come first, then each child's whole subtree in child order, the same order
    // the single search uses. An object can add several matches.
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    for (Transform* child : _transform->children()) {
        // The flag is passed down, so an inactive child drops out together with everything below
        // it.
        auto more = child->gameObject()->GetComponentsInChildren<T>(p_includeInactive);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    // Starts at the object itself, so its own component is preferred to a parent's. Unlike the
    // downward searches, this one does not skip inactive objects.
    for (const Transform* t = _transform; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>())
            return c;
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    // Needs an attached component, as do the three forwards below.
    return _gameObject->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool p_includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(p_includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool p_includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(p_includeInactive);
}

} // namespace Engine
