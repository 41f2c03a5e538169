#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace Engine {

namespace {
std::vector<Renderer*>& Registered() {
    static std::vector<Renderer*> renderers;
    return renderers;
}
} // namespace

const std::vector<Renderer*>& Renderer::all() {
    return Registered();
}

Material* Renderer::material() {
    if (!_instanced) {
        auto copy = std::make_shared<Material>(*drawMaterial());
        copy->name += " (Instance)";
        sharedMaterial = std::move(copy);
        _instanced = true;
    }
    return sharedMaterial.get();
}

void Renderer::OnEnable() {
    if (_registered)
        return;
    Registered().push_back(this);
    _registered = true;
}

void Renderer::OnDisable() {
    if (!_registered)
        return;
    auto& list = Registered();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    _registered = false;
}

void Renderer::OnDestroy() {
    Renderer::OnDisable();
}

SortKey Renderer::sortKey() const {
    return {sortingOrder, transform()->LocalToWorld().z};
}

DrawList::Affine Renderer::worldMatrix() const {
    Transform::Affine m = transform()->LocalToWorld();
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    t.Field("sortingOrder", &Renderer::sortingOrder).Field("material", &Renderer::sharedMaterial);
}

ENGINE_REGISTER(Renderer)

} // namespace Engine
