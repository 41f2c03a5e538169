#pragma once
// Draws a sprite at its object's transform, tinted by its colour and material.
#include <vector>

#include "platform/render/Renderer.h"

namespace Engine {

// A band of flat colour that follows the picture's shape, p_width world units wide.
struct SpriteOutline {
    Color color = Color::black();
    float width = 0.f;
};

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    // Set at run time, not in content: bands drawn behind the picture in this order (the widest
    // first, so narrower ones show inside it), at their own sorting order.
    std::vector<SpriteOutline> outlines;
    int outlineSortingOrder = 0;

    // World-space bounds of the drawn sprite (empty when there is nothing to draw).
    Rect bounds() const;

    void Draw(DrawList& p_list, const Camera& p_camera) override;
    static void Reflect(TypeBuilder<SpriteRenderer>& t);

private:
    // The picture and its local rectangle: the sprite, or else the material's main texture at 100
    // pixels per unit around its centre.
    bool Source(Texture*& p_texture, Rect& p_local, UVRegion& p_region) const;
    void DrawOutlines(DrawList& p_list, Texture* p_texture, const Vector2 p_corners[4],
                      UVRegion p_region, const DrawEffects& p_look, float p_z) const;
};

} // namespace Engine
