#pragma once
// A text label in its rectangle: the game's font (or one of the generated fonts), a size in canvas
// units, a colour, an alignment of the block in the rectangle (which also aligns the lines), and
// word wrapping at the rectangle's width. With bestFit the size shrinks (down to minSize) until
// the text fits the rectangle. Text is rasterised at the screen's real pixel size so it stays
// sharp at any window size, and only again when the text, size or width change.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/UIGraphic.h"

namespace Engine {

enum class HorizontalWrapMode { Wrap, Overflow };

class Text : public UIGraphic {
public:
    std::string text;
    std::string font; // a font of the generated fonts folder ("Lato-Black"); "" for the game's font
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    bool bestFit = false;
    int minSize = 10;

    void SetText(const std::string& p_text) { text = p_text; }

    // The player's text size, 1 for the size each text was made at. A larger size grows every
    // text as far as its rectangle holds it, never below the size it was made for.
    static void SetSizeScale(float p_scale);
    static float SizeScale() { return _sizeScale; }
    // The pixel size a text of p_fontSize canvas units is laid out at first on a canvas of that
    // scale, at the player's text size.
    static int PixelsFor(int p_fontSize, float p_canvasScale);

    // The lines as laid out for the current rectangle and screen (after wrapping).
    std::vector<std::string> lines();
    // The size the text is drawn at, in canvas units (smaller than fontSize with bestFit).
    int shownFontSize();
    // The size of the laid-out block in canvas units.
    Vector2 textSize();
    // The unwrapped text's size in canvas units.
    Vector2 preferredSize();

    void Populate(UIDrawContext& p_context) override;
    Rect LocalDrawBounds(float p_scaleFactor) override;
    static void Reflect(TypeBuilder<Text>& t);

private:
    struct Layout {
        std::string text, font;
        int pixels = 0;
        int fontSize = 0;
        int basePixels = 0;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
        bool bestFit = false;
        int minSize = 0;
        int widthPixels = 0, heightPixels = 0;
        bool operator==(const Layout&) const = default;
    };
    float CanvasScale() const;
    // Lays the text out (and rasterises it when p_render) for a canvas scale.
    bool Build(float p_scale, bool p_render);
    std::shared_ptr<Font> ResolveFont() const;
    // Where the rasterised text goes in the object's space.
    bool DrawnQuad(float p_scale, Rect& p_quad);

    static inline float _sizeScale = 1.f;
    Layout _built;
    bool _hasBuilt = false, _hasTexture = false;
    std::vector<std::string> _lines;
    int _shownPixels = 0;
    std::shared_ptr<Texture> _texture;
};

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::HorizontalWrapMode, {"Wrap", Engine::HorizontalWrapMode::Wrap},
                     {"Overflow", Engine::HorizontalWrapMode::Overflow})
