/*
 * Draws the mesh held by a MeshFilter on the same object, submitting it with the material's
 * texture and effects and the renderer's overrides.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/runtime/GameObject.h"

namespace Engine {

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
    t.Field("mesh", &MeshFilter::mesh);
}

void MeshRenderer::Draw(DrawList& p_list, const Camera&) {
    // The filter is looked up on the first draw and again whenever the reference is empty, so one
    // added later is still found.
    if (!_filter)
        _filter.Reset(GetComponent<MeshFilter>());
    if (!_filter || !_filter->mesh)
        return;
    const Material* material = drawMaterial();
    const MaterialPropertyBlock* block = propertyBlock();
    p_list.AddMesh(sortKey(), ResolveMainTexture(material, block), worldMatrix(), *_filter->mesh,
                   ResolveEffects(material, block, Color::white()));
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Base<Renderer>();
}

ENGINE_REGISTER(MeshFilter)
ENGINE_REGISTER(MeshRenderer)

} // namespace Engine
