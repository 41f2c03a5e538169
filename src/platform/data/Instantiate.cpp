#include "platform/data/Instantiate.h"

#include "platform/runtime/Log.h"

namespace Engine {

GameObject* Instantiate(const TemplateRef& p_template, Transform* p_parent) {
    return Instantiate(p_template.name, p_parent);
}
GameObject* Instantiate(const TemplateRef& p_template, Vector3 p_position, float p_rotation,
                        Transform* p_parent) {
    return Instantiate(p_template.name, p_position, p_rotation, p_parent);
}

GameObject* Instantiate(const std::string& p_template, Transform* p_parent) {
    if (p_template.empty()) {
        Log::Warning("Instantiate: no template given");
        return nullptr;
    }
    InstantiateOptions o;
    o.parent = p_parent;
    return InstantiateTemplate(p_template, o);
}

GameObject* Instantiate(const std::string& p_template, Vector3 p_position, float p_rotation,
                        Transform* p_parent) {
    if (p_template.empty()) {
        Log::Warning("Instantiate: no template given");
        return nullptr;
    }
    InstantiateOptions o;
    o.parent = p_parent;
    o.position = p_position;
    o.rotation = p_rotation;
    return InstantiateTemplate(p_template, o);
}

} // namespace Engine
