/*
 * Keeps the list of enabled renderers behind all(), and gives subclasses the sort key and 2D
 * matrix they draw with. OnEnable joins the list, OnDisable leaves it. Depth comes from the
 * transform's z, while worldMatrix() carries only the plane's six numbers.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace Engine {

namespace {
InstanceList<Renderer>& Registered() {
    static InstanceList<Renderer> renderers;
    return renderers;
}
} // namespace

const std::vector<Renderer*>& Renderer::all() {
    return Registered().items();
}

Material* Renderer::material() {
    if (!_instanced) {
        // Copies what is drawn now, so without a shared material the default is copied, not
        // changed.
        auto copy = std::make_shared<Material>(*drawMaterial());
        copy->name += " (Instance)";
        sharedMaterial = std::move(copy);
        _instanced = true;
    }
    return sharedMaterial.get();
}

void Renderer::OnEnable() {
    _enlisted.Join(Registered(), this);
}

void Renderer::OnDisable() {
    _enlisted.Leave();
}

void Renderer::OnDestroy() {
    // The qualified call skips subclass overrides.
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
