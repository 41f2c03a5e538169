/*
 * Turns JSON text into materials: a blend mode plus colours, floats, textures, offsets and scales
 * stored under integer property ids. Shader::PropertyToID gives each property name its id, and the
 * setters, finders and getters all go through the small Put and Lookup helpers. Load and
 * LoadOrThrow find a file by name, hand it to LoadFile and FromJson, and keep the result in one
 * cache shared by all callers, so asking twice for a name gives the same object. Errors travel as
 * exceptions carrying the file path and the place in the JSON; only Load turns them into a warning
 * and a null result.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/data/ContentCache.h"
#include "platform/data/ContentCheck.h"
#include "platform/runtime/Log.h"

namespace Engine {

namespace {

// Two views of one numbering: names[ids[x]] is x. Entries are only ever added, which keeps an id
// valid for the whole run.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

// The table is a function static so that it exists on first use: the Shader constants below call
// PropertyToID during static initialisation.
PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

// Replaces the value of an id already present, otherwise appends, so an id occurs at most once per
// list. The search is linear. The value is forwarded once only, because the loop returns straight
// after assigning.
template <class Vec, class T> void Put(Vec& p_entries, int p_id, T&& p_value) {
    for (auto& entry : p_entries)
        if (entry.id == p_id) {
            entry.value = std::forward<T>(p_value);
            return;
        }
    p_entries.push_back({p_id, std::forward<T>(p_value)});
}

// Gives a pointer into the list itself, or null when the id is absent. Use it before the next Set
// or Clear on the same properties, which may move or destroy the entry. The index in the return
// type is never evaluated, so an empty list is fine.
template <class Vec> auto Lookup(const Vec& p_entries, int p_id) -> decltype(&p_entries[0].value) {
    for (const auto& entry : p_entries)
        if (entry.id == p_id)
            return &entry.value;
    return nullptr;
}

// Keyed by the name asked for. A null entry records a name that Load failed on.
std::unordered_map<std::string, std::shared_ptr<Material>>& Cache() {
    static ContentCache<Material> cache;
    return cache.Get();
}

// Empty means the materials folder of the content root is used.
std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

std::string Folder() {
    return FolderOverride().empty() ? (Resources::ContentRoot() / "materials").string()
                                    : FolderOverride();
}

// Being noreturn lets the parsers below end in a call to Fail without returning a value.
[[noreturn]] void Fail(const std::string& p_path, const std::string& p_where,
                       const std::string& p_what) {
    throw std::runtime_error(p_path + ": " + p_where + ": " + p_what);
}

// Accepts three or four numbers, taken as they are without clamping, or a hex string with two
// digits per channel. Alpha is 1 when left out: "#FF8000" gives 1, 128/255 (about 0.502), 0 and 1.
Color ParseColor(const nlohmann::json& p_value, const std::string& p_path,
                 const std::string& p_where) {
    if (p_value.is_array() && (p_value.size() == 3 || p_value.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < p_value.size(); ++i) {
            if (!p_value[i].is_number())
                Fail(p_path, p_where, "expected numbers");
            c[i] = p_value[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    if (p_value.is_string()) {
        std::string text = p_value.get<std::string>();
        // Length and digits are checked first, so that std::stoi below only ever sees two hex
        // digits and cannot throw its own error without the path.
        if (!text.empty() && text[0] == '#' && (text.size() == 7 || text.size() == 9) &&
            text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto byte = [&](size_t i) {
                return static_cast<float>(std::stoi(text.substr(i, 2), nullptr, 16)) / 255.f;
            };
            return {byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : 1.f};
        }
    }
    Fail(p_path, p_where, "expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
}

Vector2 ParseVector2(const nlohmann::json& p_value, const std::string& p_path,
                     const std::string& p_where) {
    if (!p_value.is_array() || p_value.size() != 2 || !p_value[0].is_number() ||
        !p_value[1].is_number())
        Fail(p_path, p_where, "expected [x, y]");
    return {p_value[0].get<float>(), p_value[1].get<float>()};
}

// Every material of the content folder reads, for the content check.
const bool g_checked = ContentCheck::Add([](std::vector<std::string>& p_errors) {
    for (const std::string& name : ContentCheck::FileNames("materials", ".json")) {
        ContentCheck::Try(p_errors, [&] {
            const std::string file = "materials/" + name + ".json";
            Material::FromJson(Resources::ReadFile(file), file);
        });
    }
});

} // namespace

namespace Shader {
// Ids count up from 0 in order of first request, so they depend on what ran earlier and should not
// be stored in files. The size is read before the push, which makes the new id the index its name
// is about to take.
int PropertyToID(const std::string& p_name) {
    auto& names = Names();
    auto [it, added] = names.ids.emplace(p_name, static_cast<int>(names.names.size()));
    if (added)
        names.names.push_back(p_name);
    return it->second;
}
// An unknown or negative id gives an empty string. Copy the result if it must outlive a later
// PropertyToID, since a new name can make the vector move its strings.
const std::string& IDToName(int p_id) {
    static const std::string none;
    auto& names = Names();
    return p_id >= 0 && p_id < static_cast<int>(names.names.size()) ? names.names[p_id] : none;
}
const int Color = PropertyToID("_Color");
const int TopColor = PropertyToID("_TopColor");
const int BottomColor = PropertyToID("_BottomColor");
const int FlashAmount = PropertyToID("_FlashAmount");
const int EffectAmount = PropertyToID("_EffectAmount");
const int MainTex = PropertyToID("_MainTex");
} // namespace Shader

void MaterialProperties::SetColor(int p_id, Engine::Color p_value) {
    Put(_colors, p_id, p_value);
}
void MaterialProperties::SetFloat(int p_id, float p_value) {
    Put(_floats, p_id, p_value);
}
void MaterialProperties::SetTexture(int p_id, std::shared_ptr<Texture> p_value) {
    Put(_textures, p_id, std::move(p_value));
}
void MaterialProperties::SetTextureOffset(int p_id, Vector2 p_value) {
    Put(_offsets, p_id, p_value);
}
void MaterialProperties::SetTextureScale(int p_id, Vector2 p_value) {
    Put(_scales, p_id, p_value);
}

const Color* MaterialProperties::FindColor(int p_id) const {
    return Lookup(_colors, p_id);
}
const float* MaterialProperties::FindFloat(int p_id) const {
    return Lookup(_floats, p_id);
}
const std::shared_ptr<Texture>* MaterialProperties::FindTexture(int p_id) const {
    return Lookup(_textures, p_id);
}
const Vector2* MaterialProperties::FindTextureOffset(int p_id) const {
    return Lookup(_offsets, p_id);
}
const Vector2* MaterialProperties::FindTextureScale(int p_id) const {
    return Lookup(_scales, p_id);
}

// The getters hide absence behind a neutral value: white, 0, no texture, offset (0, 0) and scale
// (1, 1). Call the matching Find method where unset must be told from set to that value.
Color MaterialProperties::GetColor(int p_id) const {
    const auto* found = FindColor(p_id);
    return found ? *found : Engine::Color::white();
}
float MaterialProperties::GetFloat(int p_id) const {
    const auto* found = FindFloat(p_id);
    return found ? *found : 0.f;
}
std::shared_ptr<Texture> MaterialProperties::GetTexture(int p_id) const {
    const auto* found = FindTexture(p_id);
    return found ? *found : nullptr;
}
Vector2 MaterialProperties::GetTextureOffset(int p_id) const {
    const auto* found = FindTextureOffset(p_id);
    return found ? *found : Vector2{0, 0};
}
Vector2 MaterialProperties::GetTextureScale(int p_id) const {
    const auto* found = FindTextureScale(p_id);
    return found ? *found : Vector2{1, 1};
}

// True as soon as one of the five lists holds the id, even if the value is a null texture or
// equals the getter's default.
bool MaterialProperties::HasProperty(int p_id) const {
    return FindColor(p_id) || FindFloat(p_id) || FindTexture(p_id) || FindTextureOffset(p_id) ||
           FindTextureScale(p_id);
}

// Setting a property back to its default leaves its entry in place, so that alone does not make
// the set empty again; Clear does.
bool MaterialProperties::isEmpty() const {
    return _colors.empty() && _floats.empty() && _textures.empty() && _offsets.empty() &&
           _scales.empty();
}

void MaterialProperties::Clear() {
    _colors.clear();
    _floats.clear();
    _textures.clear();
    _offsets.clear();
    _scales.clear();
}

// Ignores case. Unknown text gives Alpha, so a caller that must reject it has to pass p_ok, which
// may be null otherwise.
BlendMode ParseBlendMode(const std::string& p_text, bool* p_ok) {
    static const std::pair<const char*, BlendMode> table[] = {
        {"alpha", BlendMode::Alpha},
        {"additive", BlendMode::Additive},
        {"multiply", BlendMode::Multiply},
        {"premultiplied", BlendMode::Premultiplied}};
    std::string lower = p_text;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    for (const auto& [name, mode] : table)
        if (lower == name) {
            if (p_ok)
                *p_ok = true;
            return mode;
        }
    if (p_ok)
        *p_ok = false;
    return BlendMode::Alpha;
}

// Reads the file anew on each call, outside the cache, and names the material after the file
// without folder or extension.
std::shared_ptr<Material> Material::LoadFile(const std::string& p_path) {
    std::ifstream in(p_path);
    if (!in)
        throw std::runtime_error(p_path + ": cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto material = FromJson(text, p_path);
    material->name = std::filesystem::path(p_path).stem().string();
    return material;
}

// Strict on purpose of early errors: an unknown key, a wrong type or a missing picture throws with
// a place such as "/colors/_Color", and no half-filled material is returned. An empty object is
// valid and leaves the material as constructed.
std::shared_ptr<Material> Material::FromJson(const std::string& p_text, const std::string& p_path) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(p_text);
    } catch (const std::exception& e) {
        throw std::runtime_error(p_path + ": not valid JSON: " + e.what());
    }
    if (!json.is_object())
        throw std::runtime_error(p_path + ": expected an object");
    auto material = std::make_shared<Material>();
    // The last else of the property loop takes whatever is left as "scales", so a key added here
    // needs its own branch there.
    static const char* known[] = {"blend", "colors", "floats", "textures", "offsets", "scales"};
    for (const auto& entry : json.items()) {
        const std::string& key = entry.key();
        const nlohmann::json& value = entry.value();
        if (std::find_if(std::begin(known), std::end(known),
                         [&](const char* k) { return key == k; }) == std::end(known))
            Fail(p_path, "/" + key,
                 "unknown key (expected blend, colors, floats, textures, offsets, scales)");
        if (key == "blend") {
            bool ok = false;
            if (value.is_string())
                material->blend = ParseBlendMode(value.get<std::string>(), &ok);
            // Also reached with ok still false when the value is not a string.
            if (!ok)
                Fail(p_path, "/blend", "expected alpha, additive, multiply or premultiplied");
            continue;
        }
        if (!value.is_object())
            Fail(p_path, "/" + key, "expected an object of properties");
        for (const auto& [property, item] : value.items()) {
            std::string where = "/" + key;
            where += '/';
            where += property;
            if (key == "colors") {
                // The qualified call selects the MaterialProperties setter even if Material
                // declares a SetColor of its own.
                material->MaterialProperties::SetColor(property, ParseColor(item, p_path, where));
            } else if (key == "floats") {
                if (!item.is_number())
                    Fail(p_path, where, "expected a number");
                material->SetFloat(property, item.get<float>());
            } else if (key == "textures") {
                if (!item.is_string())
                    Fail(p_path, where, "expected a sprite name");
                auto texture = Texture::Load(item.get<std::string>());
                if (!texture)
                    Fail(p_path, where, "no picture named \"" + item.get<std::string>() + "\"");
                material->SetTexture(property, texture);
            } else if (key == "offsets") {
                material->SetTextureOffset(property, ParseVector2(item, p_path, where));
            } else {
                material->SetTextureScale(property, ParseVector2(item, p_path, where));
            }
        }
    }
    return material;
}

// Skips a null cache entry and tries the file again, so a material that failed in Load can still
// be picked up here once its file is right.
std::shared_ptr<Material> Material::LoadOrThrow(const std::string& p_name) {
    auto& cache = Cache();
    if (auto found = cache.find(p_name); found != cache.end() && found->second)
        return found->second;
    if (!IsSafeContentName(p_name))
        throw std::runtime_error("the material name \"" + p_name +
                                 "\" leaves the materials folder");
    std::string path = Folder() + "/" + p_name + ".json";
    // Resources::Find is asked only without a folder override. If it finds nothing, the path built
    // above stays and appears in the error.
    if (FolderOverride().empty())
        if (auto found = Resources::Find("materials/" + p_name + ".json"))
            path = found->string();
    if (!std::filesystem::exists(path))
        throw std::runtime_error("no material named \"" + p_name + "\" (" + path + ")");
    auto material = LoadFile(path);
    // Replaces the file stem set by LoadFile, so the name matches the cache key.
    material->name = p_name;
    // Assigns rather than emplaces, because a null entry from an earlier failure may be there and
    // must be overwritten.
    cache[p_name] = material;
    return material;
}

// Any cached entry ends the search, null included, so a failed name keeps giving null without
// another disk read until LoadOrThrow succeeds for it or the cache is cleared.
std::shared_ptr<Material> Material::Load(const std::string& p_name) {
    auto& cache = Cache();
    if (auto found = cache.find(p_name); found != cache.end())
        return found->second;
    try {
        return LoadOrThrow(p_name);
    } catch (const std::exception& e) {
        Log::Warning(std::string("Material: ") + e.what());
        cache.emplace(p_name, nullptr); // reported once
        return nullptr;
    }
}

// One object shared by all callers and kept outside the cache: a change to it shows everywhere and
// ClearCache does not undo it.
std::shared_ptr<Material> Material::Default() {
    static std::shared_ptr<Material> material = std::make_shared<Material>("Default");
    return material;
}

// Drops only the cache's references. Materials still held elsewhere live on, while the next Load
// of the same name builds a separate object.
void Material::ClearCache() {
    Cache().clear();
}

// The cache is keyed by name alone, so without clearing it names would still give materials from
// the previous folder. An empty string returns to the content root.
void Material::SetFolder(const std::string& p_folder) {
    FolderOverride() = p_folder;
    ClearCache();
}

} // namespace Engine
