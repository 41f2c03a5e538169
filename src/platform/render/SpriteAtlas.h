#pragma once
// A named set of sprites: content/atlases/<name>.json lists them by name prefix, by name, or both:
// {"prefix": "bird_sprite_", "sprites": ["icon_coin"]}. Sprites load lazily on first request.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"

namespace Engine {

class SpriteAtlas {
public:
    // Cached by name; nullptr (and a log line) when the atlas file is missing or broken.
    static std::shared_ptr<SpriteAtlas> Find(const std::string& p_name);
    // Like Find, but a missing or broken atlas throws std::runtime_error saying why.
    static std::shared_ptr<SpriteAtlas> FindOrThrow(const std::string& p_name);
    // Reads an atlas description; throws std::runtime_error naming the file and what is wrong.
    static std::shared_ptr<SpriteAtlas> LoadFile(const std::string& p_path);
    static void ClearCache();
    // Where atlas files live; defaults to <content>/atlases.
    static void SetFolder(const std::string& p_folder);

    std::string name;
    std::vector<std::string> prefixes;
    std::vector<std::string> names;

    bool Contains(const std::string& p_spriteName) const;
    // The sprite of that name when the atlas holds it and its picture exists, else nullptr.
    std::shared_ptr<Sprite> GetSprite(const std::string& p_spriteName) const;
    // Every sprite the atlas holds (listed names, then pictures matching a prefix, sorted).
    std::vector<std::shared_ptr<Sprite>> GetSprites() const;
    int spriteCount() const { return static_cast<int>(GetSprites().size()); }
};

} // namespace Engine
