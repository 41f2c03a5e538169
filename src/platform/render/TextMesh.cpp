/*
 * Draws a string as one textured quad, rasterised for the camera at hand. Draw works out how many
 * screen pixels a local unit covers, Refresh renders the text anew only when something it depends
 * on has changed, and size() converts the texture back to local units. The last density is kept,
 * so size() called between draws measures the same texture.
 */
#include "platform/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/Transform.h"

namespace Engine {

bool TextMesh::Refresh(float p_pixelsPerUnit) {
    if (text.empty()) {
        _texture.reset();
        _builtText.clear();
        return false;
    }
    float lineUnits = std::max(0.f, characterSize) * float(fontSize) / 10.f;
    // The defaults give 0.1 * 32 / 10 = 0.32 units a line, which at 100 pixels per unit is 32
    // pixels.
    int pixels = std::clamp(int(std::lround(lineUnits * p_pixelsPerUnit)), 4, 512);
    if (_texture && text == _builtText && font == _builtFont && pixels == _builtPixels &&
        alignment == _builtAlignment)
        return true;
    auto face = font.empty() ? Font::Default() : Font::Find(font);
    _texture = face ? face->Render(text, pixels, alignment) : nullptr;
    _builtText = text;
    _builtFont = font;
    _builtPixels = pixels;
    _builtAlignment = alignment;
    // Divides by the clamped height, so text held at 512 pixels gets coarser but keeps its world
    // size.
    _unitsPerPixel = lineUnits / float(pixels);
    return _texture != nullptr;
}

Vector2 TextMesh::size() {
    if (!Refresh(_pixelsPerUnit))
        return {0, 0};
    return {static_cast<float>(_texture->width()) * _unitsPerPixel,
            static_cast<float>(_texture->height()) * _unitsPerPixel};
}

void TextMesh::Draw(DrawList& p_list, const Camera& p_camera) {
    if (characterSize <= 0.f || fontSize <= 0)
        return;
    // Scaled objects show more or fewer screen pixels a unit.
    Transform::Affine m = transform()->LocalToWorld();
    // The root of the area scale: stretching by 2 and 0.5 gives 1, and mirroring does not matter.
    float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    _pixelsPerUnit = std::max(1.f, p_camera.view().pixelsPerUnit() * scale);
    if (!Refresh(_pixelsPerUnit))
        return;
    Vector2 s = size();
    // The enum runs row by row in threes: MiddleRight is 5, so column 2 and row 1, which puts the
    // right edge and the vertical middle at the origin.
    int column = int(anchor) % 3, row = int(anchor) / 3;
    float x0 = column == 0 ? 0.f : (column == 1 ? -s.x / 2 : -s.x);
    float y1 = row == 0 ? 0.f : (row == 1 ? s.y / 2 : s.y);
    float y0 = y1 - s.y;
    const Vector2 local[4] = {{x0, y0}, {x0 + s.x, y0}, {x0 + s.x, y1}, {x0, y1}};
    Vector2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {m.a * local[i].x + m.c * local[i].y + m.tx,
                      m.b * local[i].x + m.d * local[i].y + m.ty};
    p_list.AddQuad({sortingOrder, m.z}, _texture.get(), corners, {}, effects(color));
}

void TextMesh::Reflect(TypeBuilder<TextMesh>& t) {
    t.Base<Renderer>()
        .Field("text", &TextMesh::text)
        .Field("font", &TextMesh::font)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment)
        .Field("color", &TextMesh::color);
}

ENGINE_REGISTER(TextMesh)

} // namespace Engine
