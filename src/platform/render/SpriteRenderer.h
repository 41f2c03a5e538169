#pragma once
// Draws a sprite at its object's transform, tinted by its colour and material.
#include "platform/render/Renderer.h"

namespace Engine {

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    // World-space bounds of the drawn sprite (empty when there is nothing to draw).
    Rect bounds() const;

    void Draw(DrawList& p_list, const Camera& p_camera) override;
    static void Reflect(TypeBuilder<SpriteRenderer>& t);

private:
    // The picture and its local rectangle: the sprite, or else the material's main texture at 100
    // pixels per unit around its centre.
    bool Source(Texture*& p_texture, Rect& p_local, UVRegion& p_region) const;
};

} // namespace Engine
