#pragma once
// The base of everything a camera draws: sorting order, material, per-renderer property block.
// Renderers register themselves while active and enabled; cameras draw the ones whose layer they
// see. Subclasses that override OnEnable or OnDisable must call the Renderer versions.
#include <memory>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/DrawingData.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Enlisted.h"

namespace Engine {

class Camera;

class Renderer : public Component {
public:
    int sortingOrder = 0;

    // The shared material (what content names); nullptr draws with the default material.
    std::shared_ptr<Material> sharedMaterial;
    // This renderer's own copy of its material, made on first use, as games expect of
    // renderer.material: changing it changes only this renderer.
    Material* material();
    void SetMaterial(std::shared_ptr<Material> p_material) {
        sharedMaterial = std::move(p_material);
    }
    const Material* drawMaterial() const {
        return sharedMaterial ? sharedMaterial.get() : Material::Default().get();
    }

    void SetPropertyBlock(const MaterialPropertyBlock& p_block) { _block = p_block; }
    void GetPropertyBlock(MaterialPropertyBlock& p_block) const { p_block = _block; }
    bool HasPropertyBlock() const { return !_block.isEmpty(); }
    const MaterialPropertyBlock* propertyBlock() const {
        return _block.isEmpty() ? nullptr : &_block;
    }

    // Adds what this renderer shows to a camera's list.
    virtual void Draw(DrawList& p_list, const Camera& p_camera) = 0;

    // Every active and enabled renderer, in the order they became so.
    static const std::vector<Renderer*>& all();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<Renderer>& t);

protected:
    SortKey sortKey() const;
    DrawEffects effects(Color p_color) const {
        return ResolveEffects(drawMaterial(), propertyBlock(), p_color);
    }
    DrawList::Affine worldMatrix() const;

private:
    MaterialPropertyBlock _block;
    Enlisted<Renderer> _enlisted;
    bool _instanced = false;
};

} // namespace Engine
