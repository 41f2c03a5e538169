#pragma once
// A picture filling its rectangle: a sprite tinted by the colour (plain white without one).
// The look is "imageType":
//   Simple  the sprite stretched over the rectangle (or fitted, keeping its shape, with
//           preserveAspect);
//   Sliced  nine pieces: the corners keep their size, the edges and the middle stretch; the
//           borders come from the sprite's sidecar ("border": [l, b, r, t] in pixels);
//   Filled  a part of the sprite: fillAmount of it from one side (Horizontal, Vertical) or a
//           sweep about the centre (Radial360: origin 0 bottom, 1 right, 2 top, 3 left).
// A texture (a render texture, a screenshot) can be shown instead of a sprite.
#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/UIGraphic.h"

namespace Engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public UIGraphic {
public:
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Texture> texture; // drawn whole when there is no sprite
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.f;
    bool fillClockwise = true;
    // Sliced borders are the sprite's pixels at 100 per canvas unit, divided by this.
    float pixelsPerUnitMultiplier = 1.f;

    // The sprite's size in canvas units (its pixels at 100 pixels per unit, as the art is drawn
    // for the 1080 x 1920 reference).
    Vector2 nativeSize() const;
    // Sizes the rectangle to the sprite.
    void SetNativeSize();

    void Populate(UIDrawContext& p_context) override;
    const void* batchKey() const override;
    static void Reflect(TypeBuilder<Image>& t);

private:
    Texture* Source(UVRegion& p_region) const;
    void AddSliced(UIDrawContext& p_context, Texture* p_texture, const Rect& p_rect,
                   const UVRegion& p_uv, const DrawEffects& p_effects);
    void AddFilled(UIDrawContext& p_context, Texture* p_texture, const Rect& p_rect,
                   const UVRegion& p_uv, const DrawEffects& p_effects);
};

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::ImageType, {"Simple", Engine::ImageType::Simple},
                     {"Sliced", Engine::ImageType::Sliced}, {"Filled", Engine::ImageType::Filled})
ENGINE_REGISTER_ENUM(Engine::FillMethod, {"Horizontal", Engine::FillMethod::Horizontal},
                     {"Vertical", Engine::FillMethod::Vertical},
                     {"Radial360", Engine::FillMethod::Radial360})
