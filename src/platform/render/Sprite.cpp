/*
 * Turns a picture name into a shared Sprite and remembers the result. Find asks the name cache
 * first, then loads the texture, wraps the whole of it with Create and lets the JSON sidecar
 * adjust scale, pivot and border. Create on its own caches nothing and reads no file, so it suits
 * regions of a texture already in hand.
 */
#include "platform/render/Sprite.h"

#include <filesystem>
#include <fstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/data/ContentCache.h"
#include "platform/runtime/Log.h"

namespace Engine {

namespace {

ContentCache<Sprite>& Sprites() {
    static ContentCache<Sprite> cache;
    return cache;
}
std::unordered_map<std::string, std::shared_ptr<Sprite>>& Cache() {
    return Sprites().Get();
}

// Reads the optional sidecar; a broken one is reported and the defaults stay.
void ReadSidecar(Sprite& p_sprite, const std::string& p_path) {
    std::ifstream in(p_path);
    if (!in)
        return;
    // Keys are applied one by one, so when a later key throws, the earlier ones stay: a good "ppu"
    // followed by a broken "pivot" keeps its scale.
    try {
        auto json = nlohmann::json::parse(in);
        if (json.contains("ppu")) {
            float ppu = json.at("ppu").get<float>();
            if (ppu > 0)
                p_sprite.pixelsPerUnit = ppu;
            else
                Log::Warning(p_path + ": \"ppu\" must be above 0");
        }
        if (json.contains("pivot")) {
            auto pivot = json.at("pivot");
            p_sprite.pivot = {pivot.at(0).get<float>(), pivot.at(1).get<float>()};
        }
        if (json.contains("border")) {
            auto border = json.at("border");
            p_sprite.border = {border.at(0).get<float>(), border.at(1).get<float>(),
                               border.at(2).get<float>(), border.at(3).get<float>()};
        }
    } catch (const std::exception& e) {
        Log::Warning(p_path + ": " + e.what());
    }
}

} // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> p_texture, Rect p_rect,
                                       Vector2 p_pivot, float p_pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    if (p_texture)
        sprite->name = p_texture->name;
    sprite->texture = std::move(p_texture);
    sprite->rect = p_rect;
    sprite->pivot = p_pivot;
    // Zero or less falls back to the default, as size() divides by this.
    sprite->pixelsPerUnit = p_pixelsPerUnit > 0 ? p_pixelsPerUnit : DefaultPixelsPerUnit;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Find(const std::string& p_name) {
    auto& cache = Cache();
    if (auto found = cache.find(p_name); found != cache.end())
        return found->second;
    std::shared_ptr<Sprite> sprite;
    if (auto texture = Texture::Load(p_name)) {
        sprite = Create(texture, {0, 0, float(texture->width()), float(texture->height())});
        sprite->name = p_name;
        ReadSidecar(*sprite, Texture::ArtFolder() + "/" + p_name + ".json");
    }
    // A null sprite is stored too, so a missing picture is not looked for again until the cache is
    // cleared.
    cache.emplace(p_name, sprite);
    return sprite;
}

void Sprite::ClearCache() {
    Cache().clear();
}

} // namespace Engine
