/*
 * Turns a string into lines, a pixel size and a texture, and adds that texture to the canvas's
 * draw list as one quad. Build is the centre: it compares a key made of the layout's inputs with
 * the last one and lays out again only when they differ, while rasterising waits for a caller that
 * passes p_render. The size queries stop at the layout; Populate and LocalDrawBounds go through
 * DrawnQuad, which needs the texture. Measuring is done in screen pixels, and results are divided
 * by the canvas scale to get back to canvas units.
 */
#include "platform/ui/Text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {

int Width(TTF_Font* p_face, const std::string& p_text) {
    int w = 0, h = 0;
    // TTF_SizeUTF8 returns 0 on success. A failed measurement counts as zero width, so it can
    // never make a line look too wide.
    if (p_text.empty() || TTF_SizeUTF8(p_face, p_text.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

std::vector<std::string> Paragraphs(const std::string& p_text) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(p_text);
    while (std::getline(in, line))
        out.push_back(line);
    // getline yields nothing after a final newline, so the blank last line is added by hand: "a\n"
    // becomes "a" and "".
    if (!p_text.empty() && p_text.back() == '\n')
        out.emplace_back();
    // Empty text still gives one empty line, so callers never get an empty vector.
    if (out.empty())
        out.emplace_back();
    return out;
}

// Greedy word wrapping; a word longer than the line stands on a line of its own.
std::vector<std::string> Wrap(TTF_Font* p_face, const std::string& p_text, int p_width) {
    std::vector<std::string> out;
    for (const std::string& paragraph : Paragraphs(p_text)) {
        std::string line;
        size_t i = 0;
        bool any = false;
        // The <= lets an empty paragraph run once and keep its blank line. For "ab cd" (size 5), i
        // goes 0, 3, 6 and the loop ends.
        while (i <= paragraph.size()) {
            size_t space = paragraph.find(' ', i);
            if (space == std::string::npos)
                space = paragraph.size();
            std::string word = paragraph.substr(i, space - i);
            i = space + 1;
            std::string candidate = word;
            if (any)
                candidate.insert(0, line + ' ');
            // The first word is taken unmeasured; otherwise an overlong one would push an empty
            // line before itself. Two spaces in a row give an empty word, which keeps the extra
            // space in the line.
            if (any && Width(p_face, candidate) > p_width) {
                out.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            any = true;
        }
        out.push_back(line);
    }
    return out;
}

TextAlignment Horizontal(TextAnchor p_anchor) {
    switch (p_anchor) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
        return TextAlignment::Left;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
        return TextAlignment::Right;
    default:
        return TextAlignment::Center;
    }
}

// 0 bottom, 0.5 middle, 1 top.
float Vertical(TextAnchor p_anchor) {
    switch (p_anchor) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
        return 1.f;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
        return 0.f;
    default:
        return 0.5f;
    }
}

std::string Join(const std::vector<std::string>& p_lines) {
    std::string out;
    for (size_t i = 0; i < p_lines.size(); ++i) {
        if (i)
            out += '\n';
        out += p_lines[i];
    }
    return out;
}

} // namespace

std::shared_ptr<Font> Text::ResolveFont() const {
    return font.empty() ? Font::Default() : Font::Find(font);
}

float Text::CanvasScale() const {
    Canvas* c = gameObject()->GetComponentInParent<Canvas>();
    while (c && !c->isRootCanvas()) {
        // Each search starts at the parent of the nested canvas just found, so the walk climbs
        // until it meets a root canvas. With none above, the scale is 1.
        Transform* up = c->transform()->parent();
        c = up ? up->gameObject()->GetComponentInParent<Canvas>() : nullptr;
    }
    return c ? c->scaleFactor() : 1.f;
}

// Rounds to whole pixels with a floor of 1: size 40 at a player's scale of 1.5 and a canvas scale
// of 0.5 gives 30.
int Text::PixelsFor(int p_fontSize, float p_canvasScale) {
    return std::max(1,
                    int(std::lround(static_cast<float>(p_fontSize) * _sizeScale * p_canvasScale)));
}

bool Text::Build(float p_scale, bool p_render) {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    const auto size = static_cast<float>(fontSize);
    // Leaves out the player's size scale, so this is the floor that enlarged text can shrink back
    // to.
    const int basePixels = std::max(1, int(std::lround(size * p_scale)));
    // The values fill Layout by position, so their order must match the struct's members.
    // Alignment belongs to the key because Render bakes it into the texture.
    Layout key{text,
               font,
               PixelsFor(fontSize, p_scale),
               fontSize,
               basePixels,
               alignment,
               horizontalOverflow,
               bestFit,
               minSize,
               int(std::lround(r.width * p_scale)),
               int(std::lround(r.height * p_scale))};
    if (!_hasBuilt || !(key == _built)) {
        // Storing the key before the work makes a failed layout stick: the next call with equal
        // inputs skips this block and returns false from the empty _lines.
        _built = key;
        _hasBuilt = true;
        _hasTexture = false;
        _texture.reset();
        _lines.clear();
        _shownPixels = key.pixels;
        std::shared_ptr<Font> f = ResolveFont();
        if (!f || text.empty())
            return false;
        auto layoutAt = [&](int p_pixels, std::vector<std::string>& p_lines) {
            TTF_Font* face = f->AtSize(p_pixels);
            if (!face)
                return false;
            p_lines = horizontalOverflow == HorizontalWrapMode::Wrap
                          ? Wrap(face, text, key.widthPixels)
                          : Paragraphs(text);
            return true;
        };
        if (!layoutAt(key.pixels, _lines))
            return false;
        // Wrapping alone does not ensure the width, since a single long word can still stick out,
        // so the widest line is measured as well as the total height.
        auto fits = [&](int p_pixels, std::vector<std::string>& p_lines) {
            if (!layoutAt(p_pixels, p_lines))
                return false;
            TTF_Font* face = f->AtSize(p_pixels);
            int widest = 0;
            for (const auto& line : p_lines)
                widest = std::max(widest, Width(face, line));
            return widest <= key.widthPixels &&
                   int(p_lines.size()) * f->LineHeight(p_pixels) <= key.heightPixels;
        };
        // The largest size in [p_lo, p_hi] that fits, shown; p_lo when none does.
        auto showLargestFitting = [&](int p_lo, int p_hi) {
            std::vector<std::string> candidate;
            while (p_lo < p_hi) {
                // Rounding up guarantees progress: with 10 and 11 left, mid is 11, whereas
                // rounding down would give 10 and repeat forever once 10 fits. The search relies
                // on smaller sizes fitting whenever a larger one does.
                int mid = (p_lo + p_hi + 1) / 2;
                if (fits(mid, candidate))
                    p_lo = mid;
                else
                    p_hi = mid - 1;
            }
            _shownPixels = p_lo;
            // Laid out once more because candidate holds the last size tried, which may not be the
            // one chosen.
            layoutAt(p_lo, _lines);
        };
        std::vector<std::string> candidate;
        // Entered only when the player's scale raised the size. With a base of 40 and a wanted 60
        // that does not fit, sizes 40 to 59 are searched.
        if (!bestFit && key.pixels > basePixels) {
            // Larger text takes the room its rectangle has, and no more: the largest size up to
            // the player's that fits, else the size the text was made at.
            if (!fits(key.pixels, candidate))
                showLargestFitting(basePixels, key.pixels - 1);
        }
        // The lower bound never drops under 4 pixels: a minSize of 10 at scale 0.3 gives 3, so 4
        // is used.
        if (bestFit) {
            // The largest size that fits; the smallest allowed when none does.
            if (!fits(key.pixels, candidate))
                showLargestFitting(std::max(4, int(std::lround(float(minSize) * p_scale))),
                                   key.pixels);
        }
    }
    // _hasTexture records the attempt, not its success, so a missing font or a null texture is not
    // retried until the next layout. DrawnQuad therefore tests _texture itself.
    if (p_render && !_hasTexture && !_lines.empty()) {
        std::shared_ptr<Font> f = ResolveFont();
        if (f)
            _texture = f->Render(Join(_lines), _shownPixels, Horizontal(alignment));
        _hasTexture = true;
    }
    return !_lines.empty();
}

std::vector<std::string> Text::lines() {
    Build(CanvasScale(), false);
    return _lines;
}

// Build's result can be ignored because _shownPixels is set before any early return; text that
// could not be laid out reports the requested size.
int Text::shownFontSize() {
    float s = CanvasScale();
    Build(s, false);
    return int(std::lround(float(_shownPixels) / s));
}

Vector2 Text::textSize() {
    float s = CanvasScale();
    if (!Build(s, false))
        return {0, 0};
    std::shared_ptr<Font> f = ResolveFont();
    TTF_Font* face = f ? f->AtSize(_shownPixels) : nullptr;
    if (!face)
        return {0, 0};
    int widest = 0;
    for (const auto& line : _lines)
        widest = std::max(widest, Width(face, line));
    return {float(widest) / s, float(_lines.size()) * float(f->LineHeight(_shownPixels)) / s};
}

// Bypasses Build, so the cached layout stays as it is. The rectangle, wrapping and bestFit play no
// part, but the text's own newlines and the player's size scale do.
Vector2 Text::preferredSize() {
    float s = CanvasScale();
    std::shared_ptr<Font> f = ResolveFont();
    int pixels = std::max(1, int(std::lround(static_cast<float>(fontSize) * _sizeScale * s)));
    TTF_Font* face = f ? f->AtSize(pixels) : nullptr;
    if (!face || text.empty())
        return {0, 0};
    auto paragraphs = Paragraphs(text);
    int widest = 0;
    for (const auto& line : paragraphs)
        widest = std::max(widest, Width(face, line));
    return {float(widest) / s, float(paragraphs.size()) * float(f->LineHeight(pixels)) / s};
}

// Build has to run before _texture is tested, since it may drop or create it.
bool Text::DrawnQuad(float p_scale, Rect& p_quad) {
    if (text.empty() || !Build(p_scale, true) || !_texture)
        return false;
    Rect r = rectTransform()->rect();
    float w = float(_texture->width()) / p_scale, h = float(_texture->height()) / p_scale;
    TextAlignment across = Horizontal(alignment);
    float x = across == TextAlignment::Left    ? r.xMin()
              : across == TextAlignment::Right ? r.xMax() - w
                                               : r.center().x - w / 2;
    // The spare height is shared out by the anchor: 100 high with 30 of text puts the bottom at 0,
    // 35 or 70. Taller text makes the spare negative, so middle-anchored text spills equally both
    // ways.
    float y = r.yMin() + (r.height - h) * Vertical(alignment);
    p_quad = {x, y, w, h};
    return true;
}

// Can rasterise the text as a side effect. A scale of zero or less is replaced by 1 because
// DrawnQuad divides by it.
Rect Text::LocalDrawBounds(float p_scaleFactor) {
    Rect quad;
    // Overflowing text draws outside its rectangle: what overlaps it is found from the quad.
    if (DrawnQuad(p_scaleFactor > 0 ? p_scaleFactor : 1.f, quad))
        return quad;
    return UIGraphic::LocalDrawBounds(p_scaleFactor);
}

void Text::Populate(UIDrawContext& p_context) {
    if (text.empty())
        return;
    DrawEffects effects = Effects(p_context, color);
    // Tested before DrawnQuad, so invisible text costs no layout or rasterising here.
    if (effects.tint.a <= 0.f)
        return;
    Rect quad;
    if (!DrawnQuad(p_context.scaleFactor > 0 ? p_context.scaleFactor : 1.f, quad))
        return;
    Vector2 corners[4];
    ToWorld(quad, corners);
    // Whole pixels keep the glyphs crisp.
    Vector2 shift{std::round(corners[0].x) - corners[0].x, std::round(corners[0].y) - corners[0].y};
    // All four corners move by the first one's rounding offset, which keeps the quad's size and
    // angle.
    for (auto& c : corners)
        c += shift;
    p_context.list.AddQuad(p_context.key, _texture.get(), corners, UVRegion{}, effects);
}

void Text::SetSizeScale(float p_scale) {
    // Every text lays itself out again at its next draw: the size is part of its layout key.
    _sizeScale = std::clamp(p_scale, 0.5f, 3.f);
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<UIGraphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize);
}

ENGINE_REGISTER(Text)

} // namespace Engine
