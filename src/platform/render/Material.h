#pragma once
// Materials: named colour, float, texture and texture offset/scale properties. The renderer gives
// meaning to "_Color" (tint), "_TopColor"/"_BottomColor" (vertical gradient), "_FlashAmount" (white
// overlay), "_EffectAmount" (desaturation) and "_MainTex" with its offset and scale (tiling).
// Any other property is kept for game code to read back.
//
// A material is shared: every renderer that names it draws with the same properties, so one
// change recolours them all. Per-renderer changes go through a MaterialPropertyBlock.
//
// content/materials/<name>.json:
//   {"blend": "alpha" | "additive" | "multiply" | "premultiplied",
//    "colors": {"_Color": [1, 1, 1, 1]}, "floats": {"_EffectAmount": 0},
//    "textures": {"_MainTex": "sprite_name"}, "offsets": {"_MainTex": [0, 0]},
//    "scales": {"_MainTex": [1, 1]}}
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace Engine {

enum class BlendMode { Alpha, Additive, Multiply, Premultiplied };

// Interned property names: compare ints instead of strings while drawing.
namespace Shader {
int PropertyToID(const std::string& p_name);
const std::string& IDToName(int p_id);
// The properties the renderer understands.
extern const int Color, TopColor, BottomColor, FlashAmount, EffectAmount, MainTex;
} // namespace Shader

// The property storage shared by Material and MaterialPropertyBlock.
class MaterialProperties {
public:
    void SetColor(int p_id, Color p_value);
    void SetColor(const std::string& p_name, Color p_value) {
        SetColor(Shader::PropertyToID(p_name), p_value);
    }
    void SetFloat(int p_id, float p_value);
    void SetFloat(const std::string& p_name, float p_value) {
        SetFloat(Shader::PropertyToID(p_name), p_value);
    }
    void SetTexture(int p_id, std::shared_ptr<Texture> p_value);
    void SetTexture(const std::string& p_name, std::shared_ptr<Texture> p_value) {
        SetTexture(Shader::PropertyToID(p_name), std::move(p_value));
    }
    void SetTextureOffset(int p_id, Vector2 p_value);
    void SetTextureOffset(const std::string& p_name, Vector2 p_value) {
        SetTextureOffset(Shader::PropertyToID(p_name), p_value);
    }
    void SetTextureScale(int p_id, Vector2 p_value);
    void SetTextureScale(const std::string& p_name, Vector2 p_value) {
        SetTextureScale(Shader::PropertyToID(p_name), p_value);
    }

    // Missing properties read as white, 0, none, (0, 0) and (1, 1).
    Color GetColor(int p_id) const;
    Color GetColor(const std::string& p_name) const {
        return GetColor(Shader::PropertyToID(p_name));
    }
    float GetFloat(int p_id) const;
    float GetFloat(const std::string& p_name) const {
        return GetFloat(Shader::PropertyToID(p_name));
    }
    std::shared_ptr<Texture> GetTexture(int p_id) const;
    std::shared_ptr<Texture> GetTexture(const std::string& p_name) const {
        return GetTexture(Shader::PropertyToID(p_name));
    }
    Vector2 GetTextureOffset(int p_id) const;
    Vector2 GetTextureOffset(const std::string& p_name) const {
        return GetTextureOffset(Shader::PropertyToID(p_name));
    }
    Vector2 GetTextureScale(int p_id) const;
    Vector2 GetTextureScale(const std::string& p_name) const {
        return GetTextureScale(Shader::PropertyToID(p_name));
    }

    // Lookups that say whether the property is set at all.
    const Color* FindColor(int p_id) const;
    const float* FindFloat(int p_id) const;
    const std::shared_ptr<Texture>* FindTexture(int p_id) const;
    const Vector2* FindTextureOffset(int p_id) const;
    const Vector2* FindTextureScale(int p_id) const;

    bool HasProperty(int p_id) const;
    bool HasProperty(const std::string& p_name) const {
        return HasProperty(Shader::PropertyToID(p_name));
    }
    bool isEmpty() const;
    void Clear();

protected:
    template <class T> struct Entry {
        int id;
        T value;
    };
    std::vector<Entry<Engine::Color>> _colors;
    std::vector<Entry<float>> _floats;
    std::vector<Entry<std::shared_ptr<Texture>>> _textures;
    std::vector<Entry<Vector2>> _offsets;
    std::vector<Entry<Vector2>> _scales;
};

class Material : public MaterialProperties {
public:
    Material() = default;
    explicit Material(std::string p_name) : name(std::move(p_name)) {}
    // An instance: the same properties, owned separately.
    Material(const Material& p_other) = default;
    Material& operator=(const Material&) = default;

    // Loads content/materials/<name>.json once; later calls give the same shared material.
    // nullptr and a log line when missing or broken.
    static std::shared_ptr<Material> Load(const std::string& p_name);
    // Like Load, but a missing or broken material throws std::runtime_error saying why.
    static std::shared_ptr<Material> LoadOrThrow(const std::string& p_name);
    // Reads a material file; throws std::runtime_error naming the file, the key and the problem.
    static std::shared_ptr<Material> LoadFile(const std::string& p_path);
    // Reads a material from JSON in the file's form; p_where names it in messages.
    static std::shared_ptr<Material> FromJson(const std::string& p_json,
                                              const std::string& p_where);
    // What sprites draw with when they name no material: plain alpha blending.
    static std::shared_ptr<Material> Default();
    static void ClearCache();
    static void SetFolder(const std::string& p_folder);

    std::string name;
    BlendMode blend = BlendMode::Alpha;

    // The main colour and texture, as game code usually reaches them.
    Engine::Color color() const { return GetColor(Shader::Color); }
    void SetColor(Engine::Color p_value) { MaterialProperties::SetColor(Shader::Color, p_value); }
    using MaterialProperties::SetColor;
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(Shader::MainTex); }
    void SetMainTexture(std::shared_ptr<Texture> p_value) {
        SetTexture(Shader::MainTex, std::move(p_value));
    }
    Vector2 mainTextureOffset() const { return GetTextureOffset(Shader::MainTex); }
    void SetMainTextureOffset(Vector2 p_value) { SetTextureOffset(Shader::MainTex, p_value); }
    Vector2 mainTextureScale() const { return GetTextureScale(Shader::MainTex); }
    void SetMainTextureScale(Vector2 p_value) { SetTextureScale(Shader::MainTex, p_value); }
};

// Per-renderer overrides: whatever it sets wins over the renderer's material.
class MaterialPropertyBlock : public MaterialProperties {};

BlendMode ParseBlendMode(const std::string& p_text, bool* p_ok = nullptr);

} // namespace Engine
