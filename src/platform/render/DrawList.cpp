/*
 * Collects textured quads, meshes and triangle lists in world space, then sorts them and sends
 * them to an SDL renderer in as few batches as their order allows. ResolveEffects and
 * ResolveMainTexture first turn a material and its property block into plain drawing values. The
 * Add methods open an item with Begin and append its run to the shared vertex and index arrays, so
 * one item must be filled before the next is begun. Draw maps the positions to target pixels
 * through View and adds grey and white passes where an item asks for them. UncoveredBounds reads
 * the same items to tell which part of an area opaque rectangles leave visible. Items stay
 * recorded until Clear.
 */
#include "platform/render/DrawList.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace Engine {

namespace {

// Splitting a huge tiling into thousands of quads is never what the art wants.
constexpr int MaxTilesPerAxis = 64;

// The weights add up to 1, so a grey keeps its value: (0.5, 0.5, 0.5) gives 0.5, while pure green
// gives 0.587.
float Luminance(const Color& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

SDL_Color ToSDL(const Color& c) {
    return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
}

SDL_BlendMode ToSDL(BlendMode p_mode) {
    switch (p_mode) {
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MUL;
    // The source colour already contains its alpha, so it is added whole and only the target is
    // scaled by one minus alpha. The mode is composed once and kept for later calls.
    case BlendMode::Premultiplied: {
        static const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        return premultiplied;
    }
    // Leaves the switch for the plain blend below, which also catches a value outside the enum.
    case BlendMode::Alpha:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}

// Parameters in [0, 1] where a wrapped coordinate a + s * b crosses a whole number.
void WrapBreaks(float p_offset, float p_scale, std::vector<float>& p_out) {
    // With offset 0.25 and scale 2 the coordinate runs from 0.25 to 2.25 and crosses 1 and 2,
    // which gives the breaks 0, 0.375, 0.875 and 1. The ends 0 and 1 are put in whatever happens,
    // so there is at least one piece.
    p_out.clear();
    p_out.push_back(0.f);
    float lo = std::min(p_offset, p_offset + p_scale), hi = std::max(p_offset, p_offset + p_scale);
    // A scale of 0 would divide by zero below. A span over the limit gets no inner breaks and
    // stays one piece, whose out-of-range fractions PushQuad clamps to the tile.
    if (p_scale != 0.f && hi - lo <= MaxTilesPerAxis) {
        // Starting above floor(lo) and stopping before hi leaves out whole numbers that fall on
        // the ends, since 0 and 1 are already breaks.
        for (float k = std::floor(lo) + 1.f; k < hi; k += 1.f)
            p_out.push_back((k - p_offset) / p_scale);
        // A negative scale yields the breaks from high to low, and ForEachTile needs them rising.
        std::sort(p_out.begin(), p_out.end());
    }
    p_out.push_back(1.f);
}

// Calls p_piece(s0, s1, t0, t1, fu0, fu1, fv0, fv1) for each part of a quad (s, t in [0, 1])
// that samples inside one tile of a repeating texture, with the fractions of the tile it
// samples; an untiled quad is one part sampling the whole picture.
template <class Piece> void ForEachTile(const DrawEffects& p_effects, Piece&& p_piece) {
    if (!p_effects.tiled()) {
        p_piece(0.f, 1.f, 0.f, 1.f, 0.f, 1.f, 0.f, 1.f);
        return;
    }
    // Kept between calls to reuse their memory. The loops below read them while p_piece runs, so
    // p_piece must not enter this same instantiation again.
    static thread_local std::vector<float> sBreaks, tBreaks;
    WrapBreaks(p_effects.offset.x, p_effects.scale.x, sBreaks);
    WrapBreaks(p_effects.offset.y, p_effects.scale.y, tBreaks);
    auto U = [&](float s) { return p_effects.offset.x + s * p_effects.scale.x; };
    auto V = [&](float t) { return p_effects.offset.y + t * p_effects.scale.y; };
    for (size_t i = 0; i + 1 < sBreaks.size(); ++i) {
        float s0 = sBreaks[i], s1 = sBreaks[i + 1];
        // Rounding can make two breaks equal; such a piece has no width.
        if (s1 <= s0)
            continue;
        // The tile is taken at the middle of the piece because its ends lie on whole numbers,
        // where rounding could pick the neighbour. A piece running from 1 to 2 has its middle at
        // 1.5, so it is tile 1 and samples from 0 to 1.
        float cellU = std::floor(U((s0 + s1) * 0.5f));
        for (size_t j = 0; j + 1 < tBreaks.size(); ++j) {
            float t0 = tBreaks[j], t1 = tBreaks[j + 1];
            if (t1 <= t0)
                continue;
            float cellV = std::floor(V((t0 + t1) * 0.5f));
            p_piece(s0, s1, t0, t1, U(s0) - cellU, U(s1) - cellU, V(t0) - cellV, V(t1) - cellV);
        }
    }
}

float Clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

// Blend modes under which a source of alpha 0 leaves the target as it was.
bool TransparentIsInvisible(BlendMode p_mode) {
    // Premultiplied is left out because a texel of alpha 0 still adds its colour, and Multiply
    // because its colour still takes part in the result.
    return p_mode == BlendMode::Alpha || p_mode == BlendMode::Additive;
}

// Area of a screen triangle inside a rectangle (Sutherland-Hodgman against its four sides).
float ClippedArea(const SDL_FPoint& p_a, const SDL_FPoint& p_b, const SDL_FPoint& p_c, float p_x0,
                  float p_y0, float p_x1, float p_y1) {
    // Each side of the rectangle adds at most one corner to a convex shape, so a triangle grows to
    // 7 points at most and 10 are enough. The two buffers take turns as input and output.
    SDL_FPoint buffers[2][10];
    int count = 3;
    buffers[0][0] = p_a;
    buffers[0][1] = p_b;
    buffers[0][2] = p_c;
    int from = 0;
    for (int side = 0; side < 4 && count > 0; ++side) {
        auto inside = [&](const SDL_FPoint& p) {
            switch (side) {
            case 0:
                return p.x >= p_x0;
            case 1:
                return p.x <= p_x1;
            case 2:
                return p.y >= p_y0;
            default:
                return p.y <= p_y1;
            }
        };
        // Called only for an edge whose ends lie on different sides of the line, so the divisor is
        // not 0.
        auto cross = [&](const SDL_FPoint& p, const SDL_FPoint& q) {
            float t = 0.f;
            switch (side) {
            case 0:
                t = (p_x0 - p.x) / (q.x - p.x);
                break;
            case 1:
                t = (p_x1 - p.x) / (q.x - p.x);
                break;
            case 2:
                t = (p_y0 - p.y) / (q.y - p.y);
                break;
            default:
                t = (p_y1 - p.y) / (q.y - p.y);
                break;
            }
            return SDL_FPoint{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
        };
        const SDL_FPoint* in = buffers[from];
        SDL_FPoint* out = buffers[1 - from];
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const SDL_FPoint& p = in[i];
            const SDL_FPoint& q = in[(i + 1) % count];
            bool pin = inside(p), qin = inside(q);
            // Keeping the start point first and the crossing after it preserves the order around
            // the outline, which the area sum below relies on.
            if (pin)
                out[kept++] = p;
            if (pin != qin)
                out[kept++] = cross(p, q);
        }
        count = kept;
        from = 1 - from;
    }
    // The sum of the cross products is twice the signed area, and fabs makes the winding
    // irrelevant. The triangle (0,0), (10,0), (0,10) cut at x = 5 leaves (0,0), (5,0), (5,5),
    // (0,10): the sum is 75 and the area 37.5. With no points left the result is 0.
    float twice = 0.f;
    const SDL_FPoint* poly = buffers[from];
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint& p = poly[i];
        const SDL_FPoint& q = poly[(i + 1) % count];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::fabs(twice) * 0.5f;
}

} // namespace

// Each property is looked up on its own, in the block first and then in the material, so a block
// may override one value and leave the rest. Either pointer may be null. The blend mode comes from
// the material alone.
DrawEffects ResolveEffects(const Material* p_material, const MaterialPropertyBlock* p_block,
                           Color p_rendererColor) {
    DrawEffects effects;
    auto color = [&](int id) -> const Color* {
        if (p_block)
            if (const Color* c = p_block->FindColor(id))
                return c;
        return p_material ? p_material->FindColor(id) : nullptr;
    };
    auto number = [&](int id) -> float {
        if (p_block)
            if (const float* f = p_block->FindFloat(id))
                return *f;
        const float* f = p_material ? p_material->FindFloat(id) : nullptr;
        return f ? *f : 0.f;
    };
    // A missing tint counts as white, which leaves the renderer's colour as it is.
    const Color* tint = color(Shader::Color);
    effects.tint = (tint ? *tint : Color::white()) * p_rendererColor;
    const Color* top = color(Shader::TopColor);
    const Color* bottom = color(Shader::BottomColor);
    // One end is enough to switch the gradient on; the end that is not set becomes white.
    if (top || bottom) {
        effects.gradient = true;
        effects.top = top ? *top : Color::white();
        effects.bottom = bottom ? *bottom : Color::white();
    }
    // Both serve as the alpha of an extra pass in Draw, hence the clamp. A missing value is 0,
    // which means no pass.
    effects.flash = Clamp01(number(Shader::FlashAmount));
    effects.desaturate = Clamp01(number(Shader::EffectAmount));
    // Offset and scale are searched separately: a block that sets only the offset still gets the
    // material's scale.
    const Vector2* offset = p_block ? p_block->FindTextureOffset(Shader::MainTex) : nullptr;
    if (!offset && p_material)
        offset = p_material->FindTextureOffset(Shader::MainTex);
    if (offset)
        effects.offset = *offset;
    const Vector2* scale = p_block ? p_block->FindTextureScale(Shader::MainTex) : nullptr;
    if (!scale && p_material)
        scale = p_material->FindTextureScale(Shader::MainTex);
    if (scale)
        effects.scale = *scale;
    if (p_material)
        effects.blend = p_material->blend;
    return effects;
}

// An entry that holds a null texture counts as missing, so the search goes on from the block to
// the material. The result is a plain pointer that keeps nothing alive: the owner must hold the
// texture until the list has been drawn.
Texture* ResolveMainTexture(const Material* p_material, const MaterialPropertyBlock* p_block) {
    if (p_block)
        if (const auto* t = p_block->FindTexture(Shader::MainTex); t && *t)
            return t->get();
    if (p_material)
        if (const auto* t = p_material->FindTexture(Shader::MainTex); t && *t)
            return t->get();
    return nullptr;
}

// World y points up and target y points down, so y is subtracted. With a 200 by 100 rectangle at
// the origin, 10 pixels per unit and the centre at (0, 0), the world point (1, 2) lands on (110,
// 30).
Vector2 View::WorldToTarget(Vector2 p_world) const {
    float ppu = pixelsPerUnit();
    return {pixelRect.x + pixelRect.width * 0.5f + (p_world.x - center.x) * ppu,
            pixelRect.y + pixelRect.height * 0.5f - (p_world.y - center.y) * ppu};
}

// The exact inverse of WorldToTarget: in the same view (110, 30) gives (1, 2) again. The pixels
// per unit must not be 0.
Vector2 View::TargetToWorld(Vector2 p_target) const {
    float ppu = pixelsPerUnit();
    return {center.x + (p_target.x - pixelRect.x - pixelRect.width * 0.5f) / ppu,
            center.y - (p_target.y - pixelRect.y - pixelRect.height * 0.5f) / ppu};
}

// The game area flag is reset too, so it has to be set again for items recorded after this.
void DrawList::Clear() {
    _inGameArea = false;
    _items.clear();
    _vertices.clear();
    _indices.clear();
}

// The returned reference points into _items and holds only until the next Begin, which may move
// the vector. A null texture is replaced by the white picture, so the item shows its vertex
// colours.
DrawList::Item& DrawList::Begin(SortKey p_key, Texture* p_texture, const DrawEffects& p_effects) {
    Item item{};
    item.key = p_key;
    item.seq = static_cast<std::uint32_t>(_items.size());
    item.texture = p_texture ? p_texture : Texture::White().get();
    item.blend = p_effects.blend;
    item.flash = p_effects.flash;
    item.desaturate = p_effects.desaturate;
    item.inGameArea = _inGameArea;
    item.silhouette = p_effects.silhouette;
    // The item's run starts at the present end of the shared arrays. Its counts are still 0, and
    // the caller must raise them by what it appends.
    item.firstVertex = static_cast<std::uint32_t>(_vertices.size());
    item.firstIndex = static_cast<std::uint32_t>(_indices.size());
    _items.push_back(item);
    return _items.back();
}

// Corners run bottom left, bottom right, top right, top left, with s going right and t going up.
// Positions are interpolated between the corners, so a piece of a rotated or slanted quad still
// lies in its place.
void DrawList::PushQuad(Item& p_item, const Vector2 p_corners[4], UVRegion p_region,
                        const DrawEffects& p_effects, float s0, float s1, float t0, float t1,
                        float fu0, float fu1, float fv0, float fv1) {
    auto at = [&](float s, float t) {
        Vector2 bottom = p_corners[0] + (p_corners[1] - p_corners[0]) * s;
        Vector2 top = p_corners[3] + (p_corners[2] - p_corners[3]) * s;
        return bottom + (top - bottom) * t;
    };
    // The gradient is read at the height within the whole quad, not within the piece, so a split
    // quad shows the same colours as an unsplit one.
    auto color = [&](float t) {
        return p_effects.gradient ? Color::Lerp(p_effects.bottom, p_effects.top, t) * p_effects.tint
                                  : p_effects.tint;
    };
    // A tile fraction is mapped into the picture's region: half way through a region from 0.5 to
    // 0.75 is 0.625. The inner clamp keeps sampling from spilling into whatever lies next to the
    // region.
    auto uv = [&](float fu, float fv) {
        return Vector2{Clamp01(p_region.u0 + Clamp01(fu) * (p_region.u1 - p_region.u0)),
                       Clamp01(p_region.v0 + Clamp01(fv) * (p_region.v1 - p_region.v0))};
    };
    // Indices count from the item's own first vertex, and Draw shifts them to their place in the
    // batch. The second piece of an item therefore uses 4, 5, 6, 4, 6, 7.
    int base = static_cast<int>(p_item.vertexCount);
    _vertices.push_back({at(s0, t0), color(t0), uv(fu0, fv0)});
    _vertices.push_back({at(s1, t0), color(t0), uv(fu1, fv0)});
    _vertices.push_back({at(s1, t1), color(t1), uv(fu1, fv1)});
    _vertices.push_back({at(s0, t1), color(t1), uv(fu0, fv1)});
    for (int i : {0, 1, 2, 0, 2, 3})
        _indices.push_back(base + i);
    p_item.vertexCount += 4;
    p_item.indexCount += 6;
}

// Cuts one tile piece along the texture's alpha rectangles and keeps those of the wanted kind,
// opaque or not. The texture must have such rectangles. p_item carries the item's index from piece
// to piece of the same quad, with UINT32_MAX meaning that none has been begun.
void DrawList::PushSplitQuad(std::uint32_t& p_item, bool p_opaque, SortKey p_key,
                             Texture* p_texture, const Vector2 p_corners[4], UVRegion p_region,
                             const DrawEffects& p_effects, float s0, float s1, float t0, float t1,
                             float fu0, float fu1, float fv0, float fv1) {
    const auto& rects = *p_texture->alphaRects();
    const float width = float(p_texture->width()), height = float(p_texture->height());
    // Texture coordinates at the piece's two ends, as PushQuad computes them.
    const float ua = p_region.u0 + Clamp01(fu0) * (p_region.u1 - p_region.u0);
    const float ub = p_region.u0 + Clamp01(fu1) * (p_region.u1 - p_region.u0);
    const float va = p_region.v0 + Clamp01(fv0) * (p_region.v1 - p_region.v0);
    const float vb = p_region.v0 + Clamp01(fv1) * (p_region.v1 - p_region.v0);
    // The part [g0, g1] of [0, 1] where a coordinate running from a to b lies in [lo, hi].
    auto range = [](float a, float b, float lo, float hi, float& g0, float& g1) {
        // A coordinate that does not change lies in the range either everywhere or nowhere, and
        // the division below would fail.
        if (a == b) {
            g0 = 0.f;
            g1 = a >= lo && a <= hi ? 1.f : 0.f;
            return g1 > g0;
        }
        // When the coordinate runs backwards the two bounds come out reversed: from 0.5 to 0, the
        // range 0.1 to 0.2 gives 0.8 and 0.6, which are swapped to 0.6 and 0.8.
        float x = (lo - a) / (b - a), y = (hi - a) / (b - a);
        if (x > y)
            std::swap(x, y);
        g0 = std::max(x, 0.f);
        g1 = std::min(y, 1.f);
        // Ranges that merely touch give no width and are dropped.
        return g1 > g0;
    };
    // Ends stay exact, so pieces meet the quad's edges and each other without cracks.
    auto mix = [](float a, float b, float g) {
        return g <= 0.f ? a : g >= 1.f ? b : a + (b - a) * g;
    };
    for (const Texture::AlphaRect& r : rects) {
        if (r.opaque != p_opaque)
            continue;
        float gu0, gu1, gv0, gv1;
        if (!range(ua, ub, float(r.x0) / width, float(r.x1) / width, gu0, gu1) ||
            !range(va, vb, float(r.y0) / height, float(r.y1) / height, gv0, gv1))
            continue;
        // The item is begun at the first overlap, so a quad with no piece of this kind leaves no
        // empty item behind.
        if (p_item == UINT32_MAX) {
            p_item = static_cast<std::uint32_t>(_items.size());
            Begin(p_key, p_texture, p_effects).opaqueTexels = p_opaque;
        }
        // The same fractions cut both the position and the texture range, so the picture does not
        // shift. A piece with s from 0 to 0.5 and an overlap from 0.25 to 0.75 covers s from 0.125
        // to 0.375.
        PushQuad(_items[p_item], p_corners, p_region, p_effects, mix(s0, s1, gu0), mix(s0, s1, gu1),
                 mix(t0, t1, gv0), mix(t0, t1, gv1), mix(fu0, fu1, gu0), mix(fu0, fu1, gu1),
                 mix(fv0, fv1, gv0), mix(fv0, fv1, gv1));
    }
}

void DrawList::AddQuad(SortKey p_key, Texture* p_texture, const Vector2 p_corners[4],
                       UVRegion p_region, const DrawEffects& p_effects) {
    // Pictures with see-through parts are drawn in pieces where blending allows it (under alpha
    // and additive blending a transparent texel changes nothing).
    // Only quads on the world's axes: there the pieces' corners fall exactly on the edges of their
    // neighbours, so no pixel between them is left out or drawn twice.
    const bool axisAligned = p_corners[0].x == p_corners[3].x && p_corners[1].x == p_corners[2].x &&
                             p_corners[0].y == p_corners[1].y && p_corners[3].y == p_corners[2].y;
    if (axisAligned && p_texture && TransparentIsInvisible(p_effects.blend) &&
        p_texture->alphaRects()) {
        // One item for the opaque pieces, then one for the rest (an item's vertices are one run).
        for (bool opaque : {true, false}) {
            // Starts afresh for each kind. Both items have the same key, and the stable sort in
            // Draw keeps the opaque one first.
            std::uint32_t item = UINT32_MAX;
            ForEachTile(p_effects, [&](float s0, float s1, float t0, float t1, float fu0, float fu1,
                                       float fv0, float fv1) {
                PushSplitQuad(item, opaque, p_key, p_texture, p_corners, p_region, p_effects, s0,
                              s1, t0, t1, fu0, fu1, fv0, fv1);
            });
        }
        // If no rectangle overlaps the quad, nothing has been recorded for it.
        return;
    }
    // A repeating texture is drawn as one sub-quad per whole tile crossed, each sampling inside
    // [0, 1].
    Item& item = Begin(p_key, p_texture, p_effects);
    // The reference to the item stays valid here because PushQuad grows the vertex and index
    // arrays, not _items.
    ForEachTile(p_effects, [&](float s0, float s1, float t0, float t1, float fu0, float fu1,
                               float fv0, float fv1) {
        PushQuad(item, p_corners, p_region, p_effects, s0, s1, t0, t1, fu0, fu1, fv0, fv1);
    });
}

void DrawList::AddMesh(SortKey p_key, Texture* p_texture, const Affine& p_m, const Mesh& p_mesh,
                       const DrawEffects& p_effects) {
    // Checked before Begin, so a rejected mesh leaves no empty item.
    if (p_mesh.vertices.empty() || p_mesh.triangles.size() < 3 || !p_mesh.IsValid())
        return;
    Item& item = Begin(p_key, p_texture, p_effects);
    Rect bounds = p_effects.gradient ? p_mesh.bounds() : Rect{};
    bool hasUV = !p_mesh.uv.empty(), hasColors = !p_mesh.colors.empty();
    for (size_t i = 0; i < p_mesh.vertices.size(); ++i) {
        const Vector3& v = p_mesh.vertices[i];
        Vertex out;
        // The transform is applied while recording, so later changes to the object do not reach
        // the item. The vertex's z is dropped; depth comes from the sort key.
        out.position = {p_m.a * v.x + p_m.c * v.y + p_m.tx, p_m.b * v.x + p_m.d * v.y + p_m.ty};
        Color c = hasColors ? p_mesh.colors[i] : Color::white();
        // The gradient follows the mesh's own y before the transform, so it turns with the object.
        // With bounds from -1 to 1, a vertex at 0.5 is 0.75 of the way to the top colour. A mesh
        // without height takes the bottom colour.
        if (p_effects.gradient) {
            float t = bounds.height > 0 ? (v.y - bounds.y) / bounds.height : 0.f;
            c = c * Color::Lerp(p_effects.bottom, p_effects.top, t);
        }
        out.color = c * p_effects.tint;
        if (hasUV) {
            // Mesh coordinates have v up like the art; SDL has v down.
            Vector2 uv = p_mesh.uv[i];
            // Scale and offset are applied while v still points up, before the flip. Meshes are
            // not split into tiles: coordinates outside [0, 1] are clamped to the picture's edge.
            uv = {uv.x * p_effects.scale.x + p_effects.offset.x,
                  uv.y * p_effects.scale.y + p_effects.offset.y};
            out.uv = {Clamp01(uv.x), Clamp01(1.f - uv.y)};
        } else {
            out.uv = {0, 0};
        }
        _vertices.push_back(out);
    }
    // Copied unchanged, so they must count from the mesh's first vertex, as Draw expects.
    _indices.insert(_indices.end(), p_mesh.triangles.begin(), p_mesh.triangles.end());
    item.vertexCount = static_cast<std::uint32_t>(p_mesh.vertices.size());
    item.indexCount = static_cast<std::uint32_t>(p_mesh.triangles.size());
}

// Takes vertices that are already in world space, with v pointing down. Of the effects, the tint
// is applied to the vertices here; gradient, offset and scale are not used.
void DrawList::AddTriangles(SortKey p_key, Texture* p_texture,
                            const std::vector<Vertex>& p_vertices,
                            const std::vector<int>& p_indices, const DrawEffects& p_effects) {
    if (p_vertices.empty() || p_indices.empty())
        return;
    Item& item = Begin(p_key, p_texture, p_effects);
    for (Vertex v : p_vertices) {
        v.color = v.color * p_effects.tint;
        v.uv = {Clamp01(v.uv.x), Clamp01(v.uv.y)};
        _vertices.push_back(v);
    }
    int n = static_cast<int>(p_vertices.size());
    // An index out of range becomes 0 instead of being dropped, so the grouping in threes holds
    // for the indices after it. With 4 vertices, an index of 7 turns into 0.
    for (int index : p_indices)
        _indices.push_back(index >= 0 && index < n ? index : 0);
    item.vertexCount = static_cast<std::uint32_t>(p_vertices.size());
    item.indexCount = static_cast<std::uint32_t>(p_indices.size());
}

// Returns the number of geometry calls made. The recorded items are only read, so the same list
// can be drawn again with another view.
int DrawList::Draw(SDL_Renderer* p_renderer, const View& p_view) {
    if (!p_renderer)
        return 0;
    // Indices are sorted rather than the items, whose positions in _items must stay as recorded.
    _order.resize(_items.size());
    for (std::uint32_t i = 0; i < _order.size(); ++i)
        _order[i] = i;
    // Lower order first, then larger z first, so nearer items cover farther ones. Equal keys keep
    // the order in which they were recorded.
    std::stable_sort(_order.begin(), _order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Item& x = _items[a];
        const Item& y = _items[b];
        if (x.key.order != y.key.order)
            return x.key.order < y.key.order;
        return x.key.z > y.key.z;
    });

    SDL_Rect clip{int(std::floor(p_view.pixelRect.x)), int(std::floor(p_view.pixelRect.y)),
                  int(std::ceil(p_view.pixelRect.width)), int(std::ceil(p_view.pixelRect.height))};
    // An empty scissor sets no limit. One that misses the view ends the call before the renderer
    // is touched.
    if (p_view.scissor.width > 0 && p_view.scissor.height > 0) {
        const int sx0 = std::max(clip.x, int(std::floor(p_view.scissor.x)));
        const int sy0 = std::max(clip.y, int(std::floor(p_view.scissor.y)));
        const int sx1 = std::min(clip.x + clip.w, int(std::ceil(p_view.scissor.xMax())));
        const int sy1 = std::min(clip.y + clip.h, int(std::ceil(p_view.scissor.yMax())));
        if (sx1 <= sx0 || sy1 <= sy0)
            return 0;
        clip = {sx0, sy0, sx1 - sx0, sy1 - sy0};
    }
    SDL_Rect areaClip = clip;
    const bool hasArea = p_view.gameArea.width > 0 && p_view.gameArea.height > 0;
    if (hasArea) {
        const int ax0 = std::max(clip.x, int(std::floor(p_view.gameArea.x)));
        const int ay0 = std::max(clip.y, int(std::floor(p_view.gameArea.y)));
        const int ax1 = std::min(clip.x + clip.w, int(std::ceil(p_view.gameArea.xMax())));
        const int ay1 = std::min(clip.y + clip.h, int(std::ceil(p_view.gameArea.yMax())));
        // An area outside the clip would give negative sizes, which are raised to 0.
        areaClip = {ax0, ay0, std::max(0, ax1 - ax0), std::max(0, ay1 - ay0)};
    }
    SDL_RenderSetClipRect(p_renderer, &clip);
    bool clippedToArea = false;

    std::vector<SDL_Vertex> batchVertices;
    std::vector<int> batchIndices;
    std::vector<SDL_FPoint> screen;
    SDL_Texture* batchTexture = nullptr;
    SDL_BlendMode batchBlend = SDL_BLENDMODE_BLEND;
    // Flat colour is drawn without a picture: the white picture times the vertex colour is the
    // vertex colour, and a software rasterizer fills untextured triangles about twice as fast.
    Texture* const white = Texture::White().get();
    SDL_Texture* const whiteHandle = white->Handle();
    int calls = 0;
    // Texture, blend mode and clip apply to a whole call, so the pending batch must be sent before
    // any of them changes. Without a picture SDL takes the blend mode from the renderer instead of
    // from the texture.
    auto flush = [&] {
        if (!batchIndices.empty() && batchTexture) {
            SDL_Texture* picture = batchTexture == whiteHandle ? nullptr : batchTexture;
            if (picture)
                SDL_SetTextureBlendMode(picture, batchBlend);
            else
                SDL_SetRenderDrawBlendMode(p_renderer, batchBlend);
            SDL_RenderGeometry(p_renderer, picture, batchVertices.data(),
                               static_cast<int>(batchVertices.size()), batchIndices.data(),
                               static_cast<int>(batchIndices.size()));
            ++calls;
        }
        batchVertices.clear();
        batchIndices.clear();
    };
    enum class Pass { Base, Grey, White };
    const bool countFill = Graphics::countingFill();
    const float x0 = std::max(p_view.pixelRect.x, float(clip.x));
    const float y0 = std::max(p_view.pixelRect.y, float(clip.y));
    const float x1 = std::min(p_view.pixelRect.xMax(), float(clip.x + clip.w));
    const float y1 = std::min(p_view.pixelRect.yMax(), float(clip.y + clip.h));
    // Adds one pass of an item to the batch. It reads the positions in screen, which the loop
    // below must have filled for this same item.
    auto emit = [&](const Item& item, SDL_Texture* handle, SDL_BlendMode blend, Pass pass) {
        if (!handle)
            return;
        const float passAlpha = pass == Pass::Grey    ? item.desaturate
                                : pass == Pass::White ? item.flash
                                                      : 1.f;
        // The test uses the byte that SDL will receive, so a tiny alpha that becomes 0 counts as
        // invisible. A base pass in another blend mode goes on, since alpha 0 can still change the
        // target there.
        if (pass != Pass::Base || TransparentIsInvisible(item.blend)) {
            // Nothing shows of a pass whose every vertex draws at alpha 0.
            bool shows = false;
            for (std::uint32_t i = 0; i < item.vertexCount && !shows; ++i)
                shows = Color::ToByte(_vertices[item.firstVertex + i].color.a * passAlpha) != 0;
            if (!shows)
                return;
        }
        // Only neighbours in draw order share a batch, so batching does not change what covers
        // what.
        if (handle != batchTexture || blend != batchBlend) {
            flush();
            batchTexture = handle;
            batchBlend = blend;
        }
        // The item's indices are shifted past the vertices already in the batch: with 8 there, 0,
        // 1, 2 become 8, 9, 10.
        int base = static_cast<int>(batchVertices.size());
        for (std::uint32_t i = 0; i < item.vertexCount; ++i) {
            const Vertex& v = _vertices[item.firstVertex + i];
            Color c = v.color;
            // The grey copy is blended over the base pass with the effect's strength as alpha: at
            // 0.25 an opaque item keeps three quarters of its own colour. The vertex colour is
            // turned grey as well, or its tint would remain.
            if (pass == Pass::Grey) {
                float l = Luminance(c);
                c = {l, l, l, c.a * item.desaturate};
            } else if (pass == Pass::White) {
                c = {1, 1, 1, c.a * item.flash};
            }
            batchVertices.push_back({screen[i], ToSDL(c), {v.uv.x, v.uv.y}});
        }
        for (std::uint32_t i = 0; i < item.indexCount; ++i)
            batchIndices.push_back(base + _indices[item.firstIndex + i]);
        // Counted for each pass, so an item with a grey and a white pass adds its area three
        // times.
        if (countFill) {
            float area = 0.f;
            for (std::uint32_t i = 0; i + 2 < item.indexCount; i += 3) {
                int a = _indices[item.firstIndex + i], b = _indices[item.firstIndex + i + 1],
                    c = _indices[item.firstIndex + i + 2];
                area += ClippedArea(screen[a], screen[b], screen[c], float(clip.x), float(clip.y),
                                    float(clip.x + clip.w), float(clip.y + clip.h));
            }
            Graphics::AddFill(area);
        }
    };
    for (std::uint32_t index : _order) {
        const Item& item = _items[index];
        screen.resize(item.vertexCount);
        // The box starts inverted, so an item without vertices fails the test below and is
        // skipped.
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (std::uint32_t i = 0; i < item.vertexCount; ++i) {
            Vector2 p = p_view.WorldToTarget(_vertices[item.firstVertex + i].position);
            screen[i] = {p.x, p.y};
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        if (maxX < x0 || minX > x1 || maxY < y0 || minY > y1)
            continue; // off screen
        // The pending batch belongs to the old clip and has to go out before the new one is set.
        if (hasArea && item.inGameArea != clippedToArea) {
            flush();
            clippedToArea = item.inGameArea;
            SDL_RenderSetClipRect(p_renderer, clippedToArea ? &areaClip : &clip);
        }
        // Every copy of the white picture is white: all of its passes are flat colour.
        const bool flat = item.texture == white;
        if (item.silhouette) {
            // The white copy times the vertex colour: the picture's shape in flat colour.
            emit(item, flat ? whiteHandle : item.texture->WhiteHandle(), SDL_BLENDMODE_BLEND,
                 Pass::Base);
            continue;
        }
        // An item that hides whatever is behind it is written without blending, which spares
        // reading the target.
        emit(item, item.texture->Handle(), IsOpaque(item) ? SDL_BLENDMODE_NONE : ToSDL(item.blend),
             Pass::Base);
        if (item.desaturate > 0.f)
            emit(item, flat ? whiteHandle : item.texture->GreyHandle(), SDL_BLENDMODE_BLEND,
                 Pass::Grey);
        // Comes after the grey pass, so the flash lies over the desaturated picture; at full
        // strength it hides both.
        if (item.flash > 0.f)
            emit(item, flat ? whiteHandle : item.texture->WhiteHandle(), SDL_BLENDMODE_BLEND,
                 Pass::White);
    }
    // Sends the last batch while its clip still holds; after that the clip is lifted for whatever
    // is drawn next.
    flush();
    SDL_RenderSetClipRect(p_renderer, nullptr);
    return calls;
}

// True when the item replaces every target pixel it covers. Additive and Multiply mix with the
// target even at full alpha, so they do not qualify.
bool DrawList::IsOpaque(const Item& p_item) const {
    if (p_item.silhouette)
        return false;
    if (p_item.blend != BlendMode::Alpha && p_item.blend != BlendMode::Premultiplied)
        return false;
    // A piece cut from opaque rectangles qualifies even when its texture as a whole has
    // see-through parts.
    if (!p_item.opaqueTexels && !p_item.texture->isOpaque())
        return false;
    // Alpha is interpolated between the vertices, so a single one below 255 makes part of the item
    // see-through.
    for (std::uint32_t i = 0; i < p_item.vertexCount; ++i)
        if (Color::ToByte(_vertices[p_item.firstVertex + i].color.a) != 255)
            return false;
    return true;
}

// Returns one rectangle, in target pixels, around everything in p_area that opaque rectangles
// leave visible. Passing over a covering item can only make the result larger, so the tests below
// may reject freely.
Rect DrawList::UncoveredBounds(const View& p_view, const Rect& p_area) const {
    // Opaque rectangles on the screen's axes (a quad whose corners are its bounding box's),
    // clipped to the area; skies and backdrops are made of these.
    constexpr size_t MaxRects = 16;
    Rect rects[MaxRects];
    size_t count = 0;
    const float ax0 = p_area.x, ay0 = p_area.y, ax1 = p_area.x + p_area.width,
                ay1 = p_area.y + p_area.height;
    for (const Item& item : _items) {
        // Rectangles beyond the limit are ignored, which at worst reports too much as visible.
        if (count == MaxRects)
            break;
        if (item.opaqueTexels || item.vertexCount != 4 || item.indexCount != 6 || !IsOpaque(item))
            continue;
        Vector2 p[4];
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (int i = 0; i < 4; ++i) {
            p[i] = p_view.WorldToTarget(_vertices[item.firstVertex + i].position);
            minX = std::min(minX, p[i].x);
            maxX = std::max(maxX, p[i].x);
            minY = std::min(minY, p[i].y);
            maxY = std::max(maxY, p[i].y);
        }
        bool corners[4] = {false, false, false, false};
        bool axisAligned = true;
        for (const Vector2& q : p) {
            // Corners get the numbers 0 to 3, x adding 1 and y adding 2. A point off the box's
            // sides gets -8 and stays negative whatever the other axis adds: 1 - 8 = -7.
            int corner = (q.x == minX   ? 0
                          : q.x == maxX ? 1
                                        : -8) +
                         (q.y == minY   ? 0
                          : q.y == maxY ? 2
                                        : -8);
            if (corner < 0) {
                axisAligned = false;
                break;
            }
            corners[corner] = true;
        }
        // Each corner must occur, which rejects shapes with two points in the same place.
        if (!axisAligned || !(corners[0] && corners[1] && corners[2] && corners[3]))
            continue;
        // The two triangles must split the rectangle along a diagonal, not fold over it.
        float area = 0.f;
        for (std::uint32_t i = 0; i < 6; i += 3) {
            const Vector2& a = p[_indices[item.firstIndex + i]];
            const Vector2& b = p[_indices[item.firstIndex + i + 1]];
            const Vector2& c = p[_indices[item.firstIndex + i + 2]];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        // The two triangles together must have the box's area, within a thousandth to allow for
        // rounding.
        if (std::fabs(area - (maxX - minX) * (maxY - minY)) > 1e-3f * (maxX - minX) * (maxY - minY))
            continue;
        float x0 = std::max(minX, ax0), x1 = std::min(maxX, ax1);
        float y0 = std::max(minY, ay0), y1 = std::min(maxY, ay1);
        if (x1 > x0 && y1 > y0)
            rects[count++] = {x0, y0, x1 - x0, y1 - y0};
    }
    if (count == 0)
        return p_area;
    // The grid the rectangles' edges cut the area into: what shows is the cells none covers.
    float xs[2 * MaxRects + 2], ys[2 * MaxRects + 2];
    // The area's two edges and two for each rectangle make at most 34 entries per axis.
    size_t nx = 0, ny = 0;
    xs[nx++] = ax0;
    xs[nx++] = ax1;
    ys[ny++] = ay0;
    ys[ny++] = ay1;
    for (size_t i = 0; i < count; ++i) {
        xs[nx++] = rects[i].x;
        xs[nx++] = rects[i].xMax();
        ys[ny++] = rects[i].y;
        ys[ny++] = rects[i].yMax();
    }
    std::sort(xs, xs + nx);
    std::sort(ys, ys + ny);
    // Starts inverted, so the first visible cell sets all four sides.
    float ux0 = ax1, uy0 = ay1, ux1 = ax0, uy1 = ay0;
    for (size_t i = 0; i + 1 < nx; ++i) {
        if (xs[i + 1] <= xs[i])
            continue;
        // Every rectangle's edge is a grid line, so a cell is covered entirely or not at all and
        // its middle decides for the whole cell.
        float cx = (xs[i] + xs[i + 1]) * 0.5f;
        for (size_t j = 0; j + 1 < ny; ++j) {
            if (ys[j + 1] <= ys[j])
                continue;
            float cy = (ys[j] + ys[j + 1]) * 0.5f;
            bool covered = false;
            for (size_t k = 0; k < count && !covered; ++k)
                covered = cx >= rects[k].x && cx <= rects[k].xMax() && cy >= rects[k].y &&
                          cy <= rects[k].yMax();
            // With an area of 100 by 100 and one rectangle over y from 0 to 60, the cell from 60
            // to 100 remains and the result is (0, 60, 100, 40).
            if (!covered) {
                ux0 = std::min(ux0, xs[i]);
                ux1 = std::max(ux1, xs[i + 1]);
                uy0 = std::min(uy0, ys[j]);
                uy1 = std::max(uy1, ys[j + 1]);
            }
        }
    }
    // No cell was visible: the result is an empty rectangle at the area's origin.
    if (ux1 <= ux0 || uy1 <= uy0)
        return {p_area.x, p_area.y, 0.f, 0.f};
    return {ux0, uy0, ux1 - ux0, uy1 - uy0};
}

} // namespace Engine
