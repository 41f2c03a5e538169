/*
 * Builds the geometry of a picture and adds it to the draw list. Populate works out the tint, the
 * rectangle and the texture region, then adds one plain quad or hands over to AddSliced or
 * AddFilled. Source chooses the texture, and batchKey repeats that choice so that the key matches
 * what is drawn. Pieces are laid out in the rectangle's own coordinates and pass through ToWorld
 * on their way to the list.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/DrawingData.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {

// The part of a texture region at fractions [s0, s1] x [t0, t1] of its width and height.
UVRegion SubRegion(const UVRegion& p_uv, float s0, float s1, float t0, float t1) {
    // The blend also works for a region that runs backwards: v0 = 1 and v1 = 0 at t = 0.25 give
    // 0.75. Equal fractions give a single point, which the radial fill relies on.
    return {p_uv.u0 + (p_uv.u1 - p_uv.u0) * s0, p_uv.v0 + (p_uv.v1 - p_uv.v0) * t0,
            p_uv.u0 + (p_uv.u1 - p_uv.u0) * s1, p_uv.v0 + (p_uv.v1 - p_uv.v0) * t1};
}

} // namespace

Texture* Image::Source(UVRegion& p_region) const {
    // A sprite that has no texture falls through to the plain texture, then to white.
    if (sprite && sprite->texture) {
        Texture* t = sprite->texture.get();
        float tw = float(t->width()), th = float(t->height());
        // v0 belongs to the bottom of the drawn rectangle and takes the far end of the sprite's y
        // range: y 10 and height 20 in a texture 100 tall give v0 = 0.3 and v1 = 0.1.
        p_region = {sprite->rect.x / tw, (sprite->rect.y + sprite->rect.height) / th,
                    (sprite->rect.x + sprite->rect.width) / tw, sprite->rect.y / th};
        return t;
    }
    p_region = {};
    if (texture)
        return texture.get();
    // Made once and kept, so all plain images share one texture and therefore one batch key.
    static std::shared_ptr<Texture> white = Texture::White();
    return white.get();
}

const void* Image::batchKey() const {
    UVRegion unused;
    return Source(unused);
}

Vector2 Image::nativeSize() const {
    if (sprite) {
        // A sprite with twice the default density comes out at half its pixel size. A density of
        // zero or less counts as 100.
        float k = Sprite::DefaultPixelsPerUnit /
                  (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.f);
        return {sprite->rect.width * k, sprite->rect.height * k};
    }
    if (texture)
        return {float(texture->width()), float(texture->height())};
    return {100, 100};
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt)
        return;
    Vector2 n = nativeSize();
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, n.x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, n.y);
}

void Image::Populate(UIDrawContext& p_context) {
    RectTransform* rt = rectTransform();
    if (!rt)
        return;
    DrawEffects effects = Effects(p_context, color);
    // The test uses the tint from Effects, not the raw colour.
    if (effects.tint.a <= 0.f)
        return;
    Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0)
        return;
    UVRegion uv;
    Texture* tex = Source(uv);
    if (preserveAspect && (type == ImageType::Simple || type == ImageType::Filled)) {
        Vector2 n = nativeSize();
        if (n.x > 0 && n.y > 0) {
            // The smaller ratio keeps the whole picture inside: 100 x 50 in a 300 x 300 rectangle
            // gives k = 3, so it is drawn 300 x 150 about the same centre.
            float k = std::min(r.width / n.x, r.height / n.y);
            Vector2 c = r.center();
            r = {c.x - n.x * k / 2, c.y - n.y * k / 2, n.x * k, n.y * k};
        }
    }
    // AddSliced reads the sprite without checking it, so this test must stay. A sliced image
    // without a sprite is drawn as a plain quad.
    if (type == ImageType::Sliced && sprite) {
        AddSliced(p_context, tex, r, uv, effects);
        return;
    }
    if (type == ImageType::Filled) {
        AddFilled(p_context, tex, r, uv, effects);
        return;
    }
    Vector2 corners[4];
    ToWorld(r, corners);
    p_context.list.AddQuad(p_context.key, tex, corners, uv, effects);
}

void Image::AddSliced(UIDrawContext& p_context, Texture* p_texture, const Rect& p_rect,
                      const UVRegion& p_uv, const DrawEffects& p_effects) {
    const SpriteBorder& b = sprite->border;
    float pw = sprite->rect.width, ph = sprite->rect.height;
    // The borders are divided by these sizes further down.
    if (pw <= 0 || ph <= 0)
        return;
    float k =
        Sprite::DefaultPixelsPerUnit / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.f);
    // A larger multiplier makes thinner borders: with k = 1, a 30-pixel border at multiplier 2 is
    // drawn 15 units wide.
    k /= pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.f;
    float left = b.left * k, right = b.right * k, bottom = b.bottom * k, top = b.top * k;
    // A rectangle smaller than its borders shrinks them in proportion, as the editor does.
    if (left + right > p_rect.width && left + right > 0) {
        // Borders of 60 and 40 in a rectangle 50 wide get s = 0.5 and become 30 and 20. The middle
        // column is then empty and is skipped in the loop.
        float s = p_rect.width / (left + right);
        left *= s;
        right *= s;
    }
    if (bottom + top > p_rect.height && bottom + top > 0) {
        float s = p_rect.height / (bottom + top);
        bottom *= s;
        top *= s;
    }
    const float xs[4] = {p_rect.xMin(), p_rect.xMin() + left, p_rect.xMax() - right, p_rect.xMax()};
    const float ys[4] = {p_rect.yMin(), p_rect.yMin() + bottom, p_rect.yMax() - top, p_rect.yMax()};
    // The texture is cut by the borders in sprite pixels, not by the scaled ones, so a shrunken
    // border still shows its whole strip of the sprite.
    const float us[4] = {0, b.left / pw, 1 - b.right / pw, 1};
    const float vs[4] = {0, b.bottom / ph, 1 - b.top / ph, 1};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter)
                continue;
            // A border of zero leaves its row or column without area.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0)
                continue;
            Rect piece{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            Vector2 corners[4];
            ToWorld(piece, corners);
            p_context.list.AddQuad(p_context.key, p_texture, corners,
                                   SubRegion(p_uv, us[i], us[i + 1], vs[j], vs[j + 1]), p_effects);
        }
    }
}

void Image::AddFilled(UIDrawContext& p_context, Texture* p_texture, const Rect& p_rect,
                      const UVRegion& p_uv, const DrawEffects& p_effects) {
    float amount = Mathf::Clamp01(fillAmount);
    if (amount <= 0.f)
        return;
    // A complete radial sweep is the whole rectangle, so it takes the quad path with all fractions
    // left at 0 and 1.
    if (fillMethod != FillMethod::Radial360 || amount >= 1.f) {
        float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
        if (fillMethod == FillMethod::Horizontal) {
            // An amount of 0.25 covers 0.75 to 1 from origin 1, and 0 to 0.25 from any other.
            if (fillOrigin == 1)
                s0 = 1 - amount;
            else
                s1 = amount;
        } else if (fillMethod == FillMethod::Vertical) {
            if (fillOrigin == 1)
                t0 = 1 - amount;
            else
                t1 = amount;
        }
        // The rectangle and the texture are cut by the same fractions, so the picture is uncovered
        // rather than squeezed.
        Rect piece{p_rect.x + p_rect.width * s0, p_rect.y + p_rect.height * t0,
                   p_rect.width * (s1 - s0), p_rect.height * (t1 - t0)};
        Vector2 corners[4];
        ToWorld(piece, corners);
        p_context.list.AddQuad(p_context.key, p_texture, corners, SubRegion(p_uv, s0, s1, t0, t1),
                               p_effects);
        return;
    }
    // A sweep about the centre: a fan through the rectangle's edge at the start angle, the corners
    // passed on the way, and the edge at the end angle.
    const float origins[4] = {-90.f, 0.f, 90.f, 180.f};
    // Clamping keeps an origin outside 0 to 3 from reading past the table.
    float start = origins[std::clamp(fillOrigin, 0, 3)] * Mathf::Deg2Rad;
    float direction = fillClockwise ? -1.f : 1.f;
    float sweep = amount * 2.f * Mathf::PI;
    Vector2 c = p_rect.center();
    float hw = p_rect.width / 2, hh = p_rect.height / 2;
    auto edge = [&](float a) {
        float cx = std::cos(a), cy = std::sin(a);
        // These are the distances along the ray to the upright and the level sides; the nearer one
        // is the edge. A ray that runs parallel to a side gets a huge distance instead of a
        // division by zero.
        float tx = std::fabs(cx) > 1e-6f ? hw / std::fabs(cx) : 1e30f;
        float ty = std::fabs(cy) > 1e-6f ? hh / std::fabs(cy) : 1e30f;
        float t = std::min(tx, ty);
        return Vector2{c.x + cx * t, c.y + cy * t};
    };
    std::vector<float> angles{0.f};
    const Vector2 cornerPoints[4] = {{hw, hh}, {-hw, hh}, {-hw, -hh}, {hw, -hh}};
    for (const Vector2& corner : cornerPoints) {
        float a = std::atan2(corner.y, corner.x);
        // Turns a corner's angle into the distance travelled from the start. In a square swept
        // clockwise from the top, the upper right corner gives (45 - 90) * -1 = 45 degrees. The
        // two added turns keep the value positive, because fmod keeps the sign of its first
        // argument.
        float along = std::fmod((a - start) * direction + 4.f * Mathf::PI, 2.f * Mathf::PI);
        if (along > 0 && along < sweep)
            angles.push_back(along);
    }
    angles.push_back(sweep);
    // The corners were found in a fixed order, but the fan joins neighbours and needs them in
    // sweep order.
    std::sort(angles.begin(), angles.end());
    std::vector<DrawList::Vertex> vertices;
    std::vector<int> indices;
    auto vertex = [&](Vector2 p) {
        // Populate turns away empty rectangles, so neither division is by zero.
        float s = (p.x - p_rect.x) / p_rect.width, t = (p.y - p_rect.y) / p_rect.height;
        UVRegion one = SubRegion(p_uv, s, s, t, t);
        // The colour travels in p_effects, so the vertices stay white.
        vertices.push_back({ToWorld(p), Color::white(), {one.u0, one.v0}});
    };
    vertex(c);
    for (float along : angles) {
        float a = start + direction * along;
        vertex(edge(a));
    }
    // Vertex 0 is the centre. A quarter of a square from the top has rim points at 0, 45 and 90
    // degrees, which makes two triangles.
    for (int i = 1; i + 1 < int(vertices.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    p_context.list.AddTriangles(p_context.key, p_texture, vertices, indices, p_effects);
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Base<UIGraphic>()
        .Field("sprite", &Image::sprite)
        .Field("texture", &Image::texture)
        .Field("imageType", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

ENGINE_REGISTER(Image)

} // namespace Engine
