/*
 * Turns a sprite, or the material's main texture when there is none, into textured quads in world
 * space. Source settles the texture, local rectangle and texture coordinates, flips included, and
 * both bounds() and Draw build on it, so the reported box matches the picture drawn. Draw
 * transforms the four corners, adds any outline bands and then the picture itself. Outlines are
 * not part of bounds().
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Transform.h"

namespace Engine {

bool SpriteRenderer::Source(Texture*& p_texture, Rect& p_local, UVRegion& p_region) const {
    if (sprite && sprite->texture) {
        p_texture = sprite->texture.get();
        p_local = sprite->localBounds();
        float tw = float(p_texture->width()), th = float(p_texture->height());
        // Texture rows run down while local y runs up, so v0, the bottom edge, is the larger
        // value. In a 200 x 100 texture, the rectangle x 50, y 20, 100 x 40 gives u 0.25 to 0.75,
        // v0 = 60 / 100 = 0.6 and v1 = 0.2.
        p_region = {sprite->rect.x / tw, (sprite->rect.y + sprite->rect.height) / th,
                    (sprite->rect.x + sprite->rect.width) / tw, sprite->rect.y / th};
    } else {
        p_texture = ResolveMainTexture(drawMaterial(), propertyBlock());
        if (!p_texture)
            return false;
        float w = static_cast<float>(p_texture->width()) / Sprite::DefaultPixelsPerUnit;
        float h = static_cast<float>(p_texture->height()) / Sprite::DefaultPixelsPerUnit;
        p_local = {-w / 2, -h / 2, w, h};
        p_region = {};
    }
    // Flipping mirrors the picture about the pivot: the rectangle is mirrored and its texture
    // coordinates run the other way.
    if (flipX)
        p_local.x = -p_local.x - p_local.width;
    // A rectangle from y -0.25 with height 1 moves to 0.25 - 1 = -0.75, so it now spans -0.75 to
    // 0.25: the height stays positive and the pivot stays at 0.
    if (flipY)
        p_local.y = -p_local.y - p_local.height;
    if (flipX)
        std::swap(p_region.u0, p_region.u1);
    if (flipY)
        std::swap(p_region.v0, p_region.v1);
    return true;
}

Rect SpriteRenderer::bounds() const {
    Texture* texture = nullptr;
    Rect local;
    UVRegion region;
    if (!Source(texture, local, region))
        return {};
    DrawList::Affine m = worldMatrix();
    float xs[4], ys[4];
    const Vector2 corners[4] = {{local.xMin(), local.yMin()},
                                {local.xMax(), local.yMin()},
                                {local.xMax(), local.yMax()},
                                {local.xMin(), local.yMax()}};
    // All four corners are needed, since rotation can make any of them the extreme. A 1 x 1 sprite
    // turned by 45 degrees gets a box about 1.41 wide.
    for (int i = 0; i < 4; ++i) {
        xs[i] = m.a * corners[i].x + m.c * corners[i].y + m.tx;
        ys[i] = m.b * corners[i].x + m.d * corners[i].y + m.ty;
    }
    float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::Draw(DrawList& p_list, const Camera&) {
    Texture* texture = nullptr;
    Rect local;
    UVRegion region;
    if (!Source(texture, local, region))
        return;
    Transform::Affine m = transform()->LocalToWorld();
    const Vector2 localCorners[4] = {{local.xMin(), local.yMin()},
                                     {local.xMax(), local.yMin()},
                                     {local.xMax(), local.yMax()},
                                     {local.xMin(), local.yMax()}};
    Vector2 corners[4];
    for (int i = 0; i < 4; ++i) {
        const Vector2& p = localCorners[i];
        corners[i] = {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
    }
    const DrawEffects look = effects(color);
    if (!outlines.empty())
        DrawOutlines(p_list, texture, corners, region, look, m.z);
    p_list.AddQuad({sortingOrder, m.z}, texture, corners, region, look);
}

void SpriteRenderer::DrawOutlines(DrawList& p_list, Texture* p_texture, const Vector2 p_corners[4],
                                  UVRegion p_region, const DrawEffects& p_look, float p_z) const {
    // The shape's silhouette moved around a circle of the band's width, and around one of half
    // that so that thin parts leave no gap: together they cover every point that close to it.
    constexpr int Outer = 12, Inner = 8;
    constexpr float Pi = 3.14159265f;
    for (const SpriteOutline& outline : outlines) {
        // Written as a negation so that a NaN width is skipped as well.
        if (!(outline.width > 0.f))
            continue;
        DrawEffects band;
        band.tint = outline.color;
        // The band fades with the picture: at a picture alpha of 0.5, an opaque outline is drawn
        // at 0.5.
        band.tint.a *= p_look.tint.a;
        band.silhouette = true;
        for (int i = 0; i < Outer + Inner; ++i) {
            const bool outer = i < Outer;
            // The outer 12 copies stand 30 degrees apart from 0; the inner 8 stand 45 degrees
            // apart from 22.5, as i = 12 gives 0.5 / 8 of a turn.
            const float angle =
                outer ? 2.f * Pi * float(i) / Outer : 2.f * Pi * (float(i - Outer) + 0.5f) / Inner;
            const float reach = outer ? outline.width : 0.5f * outline.width;
            // Added to corners already in world space, so the object's scale does not change the
            // band's width.
            const Vector2 shift{reach * std::cos(angle), reach * std::sin(angle)};
            Vector2 moved[4];
            for (int c = 0; c < 4; ++c)
                moved[c] = p_corners[c] + shift;
            p_list.AddQuad({outlineSortingOrder, p_z}, p_texture, moved, p_region, band);
        }
    }
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.Base<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
}

ENGINE_REGISTER(SpriteRenderer)

} // namespace Engine
