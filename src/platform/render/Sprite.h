#pragma once
// A sprite: a region of a texture with a pivot and a size in world units (100 pixels per unit by
// default). Found by name: <generated>/art/<name>.png with an optional <name>.json beside it,
// {"ppu": 100, "pivot": [0.5, 0.5], "border": [l, b, r, t]}.
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace Engine {

// Nine-slice borders in pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const SpriteBorder&) const = default;
};

class Sprite {
public:
    static constexpr float DefaultPixelsPerUnit = 100.f;

    // Cached by name; nullptr (and one log line) when there is no such picture.
    static std::shared_ptr<Sprite> Find(const std::string& p_name);
    // A sprite over a region of a texture (pixels, origin at the top left of the texture);
    // the pivot is a fraction of the region measured from its bottom left.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> p_texture, Rect p_rect,
                                          Vector2 p_pivot = {0.5f, 0.5f},
                                          float p_pixelsPerUnit = DefaultPixelsPerUnit);
    static void ClearCache();

    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;                 // pixels in the texture, origin top left
    Vector2 pivot{0.5f, 0.5f}; // fraction of the rect from its bottom left
    float pixelsPerUnit = DefaultPixelsPerUnit;
    SpriteBorder border;

    // Size in world units.
    Vector2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // Local rectangle in world units around the pivot: (xMin, yMin, width, height).
    Rect localBounds() const {
        Vector2 s = size();
        return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
    }
};

} // namespace Engine
