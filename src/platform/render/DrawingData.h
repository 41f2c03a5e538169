#pragma once
// How content names drawing resources:
//   sprite fields:    "bird_sprite_01_body_01" (a picture of the generated art), null for none;
//   material fields:  "Water" (content/materials/Water.json, shared) or an object in the same
//                     form as a material file (a material of its own);
//   texture fields:   a sprite name;
//   atlas fields:     "SkinAtlas" (content/atlases/SkinAtlas.json);
//   mesh fields:      "Quad" (a unit square centred on the origin) or
//                     {"vertices": [[x, y, z]...], "triangles": [...], "uv": [[u, v]...], "colors":
//                     [...]};
//   render textures:  {"width": 256, "height": 256}.
#include <memory>

#include "platform/data/Data.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteAtlas.h"

namespace Engine {

template <> struct DataKind<std::shared_ptr<Sprite>> {
    static void Read(const Json& j, std::shared_ptr<Sprite>& v, LoadContext& c);
};
template <> struct DataKind<std::shared_ptr<Texture>> {
    static void Read(const Json& j, std::shared_ptr<Texture>& v, LoadContext& c);
};
template <> struct DataKind<std::shared_ptr<Material>> {
    static void Read(const Json& j, std::shared_ptr<Material>& v, LoadContext& c);
};
template <> struct DataKind<std::shared_ptr<SpriteAtlas>> {
    static void Read(const Json& j, std::shared_ptr<SpriteAtlas>& v, LoadContext& c);
};
template <> struct DataKind<std::shared_ptr<Mesh>> {
    static void Read(const Json& j, std::shared_ptr<Mesh>& v, LoadContext& c);
};
template <> struct DataKind<std::shared_ptr<RenderTexture>> {
    static void Read(const Json& j, std::shared_ptr<RenderTexture>& v, LoadContext& c);
};

// A unit square centred on the origin with texture coordinates 0..1: what quads are drawn with.
std::shared_ptr<Mesh> QuadMesh();

} // namespace Engine
