/*
 * Reads atlas descriptions from JSON and answers which sprite names belong to them. LoadFile
 * parses and validates one file without touching the cache; FindOrThrow adds the cache and the
 * name check, and Find wraps that, turning an exception into a log line and nullptr. An atlas
 * holds only names and prefixes: pictures come from Sprite::Find when GetSprite or GetSprites
 * asks. The cache and the folder override are shared by all callers.
 */
#include "platform/render/SpriteAtlas.h"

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

std::unordered_map<std::string, std::shared_ptr<SpriteAtlas>>& Cache() {
    static ContentCache<SpriteAtlas> cache;
    return cache.Get();
}

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

std::string Folder() {
    return FolderOverride().empty() ? (Resources::ContentRoot() / "atlases").string()
                                    : FolderOverride();
}

// Accepts a lone string as a list of one, so "prefix": "a_" and "prefix": ["a_"] read the same.
// Any other kind of value throws with the file and key.
std::vector<std::string> ReadNames(const nlohmann::json& p_value, const std::string& p_path,
                                   const char* p_key) {
    std::vector<std::string> out;
    if (p_value.is_string())
        out.push_back(p_value.get<std::string>());
    else if (p_value.is_array())
        for (const auto& item : p_value) {
            if (!item.is_string())
                throw std::runtime_error(p_path + ": /" + p_key + ": expected a list of names");
            out.push_back(item.get<std::string>());
        }
    else
        throw std::runtime_error(p_path + ": /" + p_key + ": expected a name or a list of names");
    return out;
}

// Every atlas of the content folder reads, for the content check.
const bool g_checked = ContentCheck::Add([](std::vector<std::string>& p_errors) {
    for (const std::string& name : ContentCheck::FileNames("atlases", ".json")) {
        ContentCheck::Try(p_errors, [&] {
            // Goes straight to LoadFile, so the check fills no cache and ignores a folder set with
            // SetFolder.
            SpriteAtlas::LoadFile((Resources::ContentRoot() / "atlases" / (name + ".json")).string());
        });
    }
});

} // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadFile(const std::string& p_path) {
    std::ifstream in(p_path);
    if (!in)
        throw std::runtime_error(p_path + ": cannot be read");
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        throw std::runtime_error(p_path + ": not valid JSON: " + e.what());
    }
    if (!json.is_object())
        throw std::runtime_error(p_path + ": expected an object");
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name = std::filesystem::path(p_path).stem().string();
    if (json.contains("prefix"))
        atlas->prefixes = ReadNames(json["prefix"], p_path, "prefix");
    if (json.contains("sprites"))
        atlas->names = ReadNames(json["sprites"], p_path, "sprites");
    // An empty list counts as absent: an atlas that could match nothing is refused.
    if (atlas->prefixes.empty() && atlas->names.empty())
        throw std::runtime_error(p_path + ": expected \"prefix\" or \"sprites\"");
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FindOrThrow(const std::string& p_name) {
    auto& cache = Cache();
    // A null entry is a failure that Find remembered. It is passed over here, so this caller gets
    // an exception with the reason, or the atlas if the file reads by now.
    if (auto found = cache.find(p_name); found != cache.end() && found->second)
        return found->second;
    if (!IsSafeContentName(p_name))
        throw std::runtime_error("the atlas name \"" + p_name + "\" leaves the atlas folder");
    std::string path = Folder() + "/" + p_name + ".json";
    if (!std::filesystem::exists(path))
        throw std::runtime_error("no sprite atlas named \"" + p_name + "\" (" + path + ")");
    auto atlas = LoadFile(path);
    atlas->name = p_name;
    // Assignment, not emplace, so that a remembered failure is replaced by the loaded atlas.
    cache[p_name] = atlas;
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Find(const std::string& p_name) {
    auto& cache = Cache();
    if (auto found = cache.find(p_name); found != cache.end())
        return found->second;
    try {
        return FindOrThrow(p_name);
    } catch (const std::exception& e) {
        Log::Warning(std::string("Sprite atlas: ") + e.what());
        cache.emplace(p_name, nullptr); // reported once
        return nullptr;
    }
}

void SpriteAtlas::ClearCache() {
    Cache().clear();
}

void SpriteAtlas::SetFolder(const std::string& p_folder) {
    FolderOverride() = p_folder;
    // Cached atlases and failures belong to the previous folder.
    ClearCache();
}

bool SpriteAtlas::Contains(const std::string& p_spriteName) const {
    if (std::find(names.begin(), names.end(), p_spriteName) != names.end())
        return true;
    // A name shorter than the prefix never matches, while an empty prefix matches every name. For
    // "bird_", the first five characters of "bird_red" are compared.
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) {
        return p_spriteName.compare(0, p.size(), p) == 0;
    });
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& p_spriteName) const {
    if (!Contains(p_spriteName))
        return nullptr;
    return Sprite::Find(p_spriteName);
}

std::vector<std::shared_ptr<Sprite>> SpriteAtlas::GetSprites() const {
    std::vector<std::string> all = names;
    std::vector<std::string> matched;
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the listed names are still returned.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Texture::ArtFolder(), error)) {
        if (entry.path().extension() != ".png")
            continue;
        std::string stem = entry.path().stem().string();
        // Already listed by name; adding it again would return the sprite twice.
        if (std::find(all.begin(), all.end(), stem) != all.end())
            continue;
        if (Contains(stem))
            matched.push_back(stem);
    }
    // Directory order is unspecified, so sorting keeps the result stable. Listed names stay in
    // front, in file order.
    std::sort(matched.begin(), matched.end());
    all.insert(all.end(), matched.begin(), matched.end());
    std::vector<std::shared_ptr<Sprite>> out;
    for (const auto& spriteName : all)
        if (auto sprite = Sprite::Find(spriteName))
            out.push_back(sprite);
    return out;
}

} // namespace Engine
