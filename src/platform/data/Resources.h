#pragma once
// Content loaded by name: configuration assets, templates, scenes and text files. Every other kind
// loads through its own class into the one ContentCache of that kind (Texture::Load,
// Sprite::Find, SpriteAtlas::Find, Material::Load, Font::Find, AudioClip::Find); animation clips
// and controllers are assets. Names are relative to the content folder and never leave it:
// absolute paths and ".." are refused. Files made at build time (art, sound) are looked up in the
// generated folder when the content folder does not hold them.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/data/Data.h"

namespace Engine {

// A text file of the content folder, loadable with Resources::Load<TextAsset>(name).
class TextAsset final : public Object {
public:
    std::string text;
};

class Resources {
public:
    // Where content lives; changing it drops every cached file and asset (tests, --content-dir).
    static void SetContentRoot(const std::filesystem::path& p_root);
    static const std::filesystem::path& ContentRoot();
    static void SetGeneratedRoot(const std::filesystem::path& p_root);
    static const std::filesystem::path& GeneratedRoot();
    // A second content folder, searched after the content folder and before the generated one;
    // empty (the default) for none. Tests keep their fixture scenes, templates and materials there,
    // so the game never ships them.
    static void SetOverlayRoot(const std::filesystem::path& p_root);
    static const std::filesystem::path& OverlayRoot();

    // True when p_name is a relative name that stays inside the content folder.
    static bool IsSafeName(const std::string& p_name);
    // The file a content name stands for (content folder first, then the generated folder);
    // nullopt when missing. Throws ContentError for a name that would leave the content folder.
    static std::optional<std::filesystem::path> Find(const std::string& p_name);
    static bool Exists(const std::string& p_name);
    // Reads a whole file; throws ContentError when it is missing or unsafe.
    static std::string ReadFile(const std::string& p_name);
    // Parses a JSON file once and keeps it; throws ContentError naming the line and column.
    static const Json& LoadJson(const std::string& p_name);
    // Parses JSON text of a content file; every error (syntax, a number out of range, nesting
    // deeper than MaxJsonDepth) is a ContentError naming p_file and the JSON path.
    static Json ParseJson(const std::string& p_text, const std::string& p_file);
    static constexpr std::size_t MaxJsonDepth = 256;

    // Text files by name, with or without extension ("lang/English" finds lang/English.xml);
    // nullopt when missing.
    static std::optional<std::string> LoadText(const std::string& p_name);

    // Templates by name: the parsed content/templates/NAME.json (throws ContentError if missing).
    static bool HasTemplate(const std::string& p_name);
    static const Json& Template(const std::string& p_name);
    static std::string TemplateFile(const std::string& p_name) {
        return "templates/" + p_name + ".json";
    }
    static std::string SceneFile(const std::string& p_name) { return "scenes/" + p_name + ".json"; }
    static std::string AssetFile(const std::string& p_name) { return "assets/" + p_name + ".json"; }

    // Loads by name, once: assets from content/assets/NAME.json, TextAsset from any text file.
    // nullptr (and a logged error) when the file is missing or the name unsafe; broken content
    // throws ContentError.
    template <class T> static T* Load(const std::string& p_name) {
        return dynamic_cast<T*>(
            LoadAny(std::type_index(typeid(T)), AssetTypeOf<T>(), p_name, false));
    }
    // Every asset of the folder (content/assets/FOLDER, subfolders included) whose type is a T,
    // in name order (none for TextAsset, which loads by name only).
    template <class T> static std::vector<T*> LoadAll(const std::string& p_folder = "") {
        std::vector<T*> out;
        for (Object* o : LoadAllAny(std::type_index(typeid(T)), AssetTypeOf<T>(), p_folder))
            if (T* t = dynamic_cast<T*>(o))
                out.push_back(t);
        return out;
    }

    // An asset by name and registered type; p_required makes a missing file a ContentError.
    static Asset* LoadAsset(const std::string& p_name, const TypeInfo* p_type, bool p_required);

    // Drops cached files and destroys loaded assets (their Refs test false afterwards).
    static void UnloadAll();
    // Bumped by every UnloadAll, so other caches of content (layer names) know to reload.
    static unsigned Generation();

private:
    template <class T> static const TypeInfo* AssetTypeOf() {
        if constexpr (std::is_base_of_v<Asset, T>)
            return Registry::Of<T>();
        else
            return nullptr;
    }
    static Object* LoadAny(std::type_index p_type, const TypeInfo* p_assetType,
                           const std::string& p_name, bool p_required);
    static std::vector<Object*> LoadAllAny(std::type_index p_type, const TypeInfo* p_assetType,
                                           const std::string& p_folder);
};

} // namespace Engine
