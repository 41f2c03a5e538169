#pragma once
// The water as the player sees it: a smooth surface drawn through the water line's spring points
// (no facets where a splash rises), a light lip along the top, a gradient into the deep, glints
// drifting past with the world and foam where things stand in the water. The springs, the
// collider and the splashes stay the water line's; this only draws them.
#include <memory>

#include "platform/data/Data.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/runtime/Runtime.h"
#include "run/WaterLine.h"

namespace Tavvik {

class WaterSurface : public Engine::Component {
public:
    Engine::Ref<WaterLine> m_water;
    // The material the sky tints with the time of day and the weather; its "_Color" is the
    // water's colour at the surface.
    std::shared_ptr<Engine::Material> m_tint;
    // What the surface draws with: plain, so the vertex colours are the water's colours.
    std::shared_ptr<Engine::Material> m_material;
    int m_sortingOrder = 41;
    // Curve samples between two spring points.
    int m_subdivisions = 4;
    // The light lip: its depth and how far it goes towards white.
    float m_lipDepth = 0.09f;
    float m_lipLight = 0.7f;
    // Under the lip the water is lighter down to m_shallowDepth, then darkens to m_deepShade of
    // its colour at m_deepDepth.
    float m_shallowDepth = 0.5f;
    float m_shallowLight = 0.22f;
    float m_deepDepth = 2.6f;
    float m_deepShade = 0.6f;
    // One glint every m_glintSpacing world units, at most m_glintDepth below the surface.
    float m_glintSpacing = 1.6f;
    float m_glintDepth = 1.4f;
    float m_glintLight = 0.55f;

    void Start() override;
    void LateUpdate() override;

    // The drawn surface's world height at a world x (the water line's height when outside it).
    float SurfaceHeightAt(float p_worldX) const;
    const Engine::Mesh* mesh() const { return _mesh.get(); }

    static void Reflect(Engine::TypeBuilder<WaterSurface>& t);

private:
    float LocalHeightAt(float p_localX) const;
    void Rebuild();

    std::shared_ptr<Engine::Mesh> _mesh;
};

} // namespace Tavvik
