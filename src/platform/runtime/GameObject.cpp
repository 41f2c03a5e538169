/*
 * Implements what depends on an object's place in the hierarchy or on the Runtime. Active state
 * and scene are worked out by walking up the parents on each call and not cached, while creation,
 * activation and attaching are passed to the Runtime.
 */
#include "platform/runtime/GameObject.h"

#include "platform/runtime/Runtime.h"

namespace Engine {

GameObject* GameObject::Create(const std::string& p_name, Transform* p_parent) {
    return Runtime::Get().NewObject(p_name, p_parent);
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = _transform; t; t = t->parent())
        if (!t->gameObject()->_activeSelf)
            return false;
    return true;
}

void GameObject::SetActive(bool p_active) {
    if (_activeSelf == p_active)
        return;
    // The old state has to be read before the flag changes. Under an inactive parent it is false
    // before and after, so the Runtime can tell that nothing changed in effect.
    bool was = activeInHierarchy();
    _activeSelf = p_active;
    Runtime::Get().OnActiveChanged(this, was);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> p_component) {
    Component* c = p_component.get();
    // The object owns the component before the Runtime attaches it.
    _components.push_back(std::move(p_component));
    Runtime::Get().AttachComponent(this, c);
    return c;
}

// The root decides for its whole tree; a child's own _scene is not consulted.
int GameObject::scene() const {
    const Transform* t = _transform;
    while (t->parent())
        t = t->parent();
    return t->gameObject()->_scene;
}

GameObject* GameObject::Find(const std::string& p_path) {
    size_t slash = p_path.find('/');
    // "A/B/C" splits into the root name "A" and the path "B/C"; without a slash the whole string
    // is the root name.
    std::string first = p_path.substr(0, slash);
    for (const auto& o : Runtime::Get().objects()) {
        if (o->_destroyQueued || o->_transform->parent() || o->name != first ||
            !o->activeInHierarchy())
            continue;
        if (slash == std::string::npos)
            return o.get();
        // If this root lacks the path or its target is inactive, the search goes on with the next
        // root of the same name.
        if (Transform* t = o->_transform->Find(p_path.substr(slash + 1)))
            if (t->gameObject()->activeInHierarchy())
                return t->gameObject();
    }
    return nullptr;
}

} // namespace Engine
