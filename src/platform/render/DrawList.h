#pragma once
// The low-level renderer: a frame's list of quads and triangle meshes in world space, sorted by
// order and depth, turned into SDL_RenderGeometry calls for one view. Material effects become extra
// passes because SDL_Renderer has no shaders:
//   tint and gradient  -> vertex colours;
//   desaturation (e)   -> the grey copy of the texture drawn over the base at alpha e;
//   flash (f)          -> the white silhouette of the texture drawn over that at alpha f;
//   silhouette         -> only the white silhouette, tinted: flat outlines drawn under a picture;
//   texture offset and scale -> the quad split at the texture's wrap lines, because
//                         SDL_RenderGeometry draws nothing when a coordinate leaves [0, 1].
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Material.h"

struct SDL_Renderer;

namespace Engine {

class Mesh;

// Everything a material and a renderer say about how an item looks.
struct DrawEffects {
    Color tint = Color::white();
    bool gradient = false;
    Color top = Color::white();
    Color bottom = Color::white();
    float flash = 0.f;
    float desaturate = 0.f;
    bool silhouette = false; // draw the picture's shape in the tint alone
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
    BlendMode blend = BlendMode::Alpha;

    bool tiled() const { return offset.x != 0 || offset.y != 0 || scale.x != 1 || scale.y != 1; }
};

// The material's properties, overridden by the block's, times the renderer's own colour.
DrawEffects ResolveEffects(const Material* p_material, const MaterialPropertyBlock* p_block,
                           Color p_rendererColor);
// The texture to draw with: the block's "_MainTex", else the material's, else none.
Texture* ResolveMainTexture(const Material* p_material, const MaterialPropertyBlock* p_block);

// How the world maps onto pixels of a render target.
struct View {
    Vector2 center{0, 0};
    float orthographicSize = 5.f;   // half the view's height in world units
    Rect pixelRect{0, 0, 540, 960}; // in target pixels, origin top left
    // Items marked for the game area are drawn only inside this (target pixels, origin top left);
    // empty: no such limit.
    Rect gameArea{0, 0, 0, 0};
    // Nothing is drawn outside this (target pixels, origin top left); empty: no such limit.
    Rect scissor{0, 0, 0, 0};

    float pixelsPerUnit() const { return pixelRect.height / (2.f * orthographicSize); }
    float aspect() const { return pixelRect.height > 0 ? pixelRect.width / pixelRect.height : 1.f; }
    // Target pixels with y down (what SDL draws with).
    Vector2 WorldToTarget(Vector2 p_world) const;
    Vector2 TargetToWorld(Vector2 p_target) const;
};

// Where in a texture a quad's picture comes from, in texture coordinates (v down, as SDL has it):
// the quad's bottom edge samples v0, its top edge v1.
struct UVRegion {
    float u0 = 0, v0 = 1, u1 = 1, v1 = 0;
};

struct SortKey {
    int order = 0; // sorting order: higher draws later
    float z = 0;   // world z: farther (higher) draws first within an order
};

class DrawList {
public:
    struct Vertex {
        Vector2 position; // world
        Color color;
        Vector2 uv; // texture coordinates in [0, 1]
    };

    void Clear();
    size_t size() const { return _items.size(); }
    // Items added from now on are drawn only inside the view's game area (play objects), or
    // everywhere (scenery).
    void SetInGameArea(bool p_inside) { _inGameArea = p_inside; }

    // A parallelogram given by its corners at (s, t) = (0, 0), (1, 0), (1, 1), (0, 1), that is
    // bottom left, bottom right, top right, top left of the picture. p_texture null = white.
    void AddQuad(SortKey p_key, Texture* p_texture, const Vector2 p_corners[4], UVRegion p_region,
                 const DrawEffects& p_effects);
    // A mesh through a 2D affine map (x' = a x + c y + tx, y' = b x + d y + ty).
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    };
    void AddMesh(SortKey p_key, Texture* p_texture, const Affine& p_toWorld, const Mesh& p_mesh,
                 const DrawEffects& p_effects);
    // Ready-made world-space triangles (particles, text); colours are multiplied by the tint.
    void AddTriangles(SortKey p_key, Texture* p_texture, const std::vector<Vertex>& p_vertices,
                      const std::vector<int>& p_indices, const DrawEffects& p_effects);

    // Sorts and draws every item into the renderer's current target, inside p_view.pixelRect.
    // Returns the number of SDL_RenderGeometry calls made. Only what shows is drawn: an item (or
    // a flash or grey pass of it) whose every vertex is fully transparent is skipped where its
    // blending would leave the target as it was, and an opaque item (opaque picture, full alpha,
    // alpha blending) is drawn without blending.
    int Draw(SDL_Renderer* p_renderer, const View& p_view);

    // The bounds of what opaque items, drawn as they are, leave showing of p_area (target
    // pixels, origin top left, inside p_view); empty (zero width) when they replace every pixel of
    // it. A camera need clear only there: under a sky that stops short of the view's bottom, the
    // strip below it.
    Rect UncoveredBounds(const View& p_view, const Rect& p_area) const;
    bool CoversOpaque(const View& p_view, const Rect& p_area) const {
        return UncoveredBounds(p_view, p_area).width <= 0.f;
    }

private:
    struct Item {
        SortKey key;
        std::uint32_t seq;
        Texture* texture;
        BlendMode blend;
        float flash, desaturate;
        bool inGameArea;
        bool opaqueTexels; // a piece of a picture where every texel it samples is opaque
        bool silhouette;
        std::uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    };
    Item& Begin(SortKey p_key, Texture* p_texture, const DrawEffects& p_effects);
    bool IsOpaque(const Item& p_item) const;
    // The quad's part (s, t in [s0, s1] x [t0, t1], sampling the region's fractions fu, fv) cut
    // along the picture's alpha rectangles, only its opaque pieces or only its mixed ones, into
    // the item p_item (begun on the first piece); the see-through parts are dropped.
    void PushSplitQuad(std::uint32_t& p_item, bool p_opaque, SortKey p_key, Texture* p_texture,
                       const Vector2 p_corners[4], UVRegion p_region, const DrawEffects& p_effects,
                       float s0, float s1, float t0, float t1, float fu0, float fu1, float fv0,
                       float fv1);
    void PushQuad(Item& p_item, const Vector2 p_corners[4], UVRegion p_region,
                  const DrawEffects& p_effects, float s0, float s1, float t0, float t1, float fu0,
                  float fu1, float fv0, float fv1);

    std::vector<Item> _items;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
    bool _inGameArea = false;
    // scratch for Draw
    std::vector<std::uint32_t> _order;
};

} // namespace Engine
