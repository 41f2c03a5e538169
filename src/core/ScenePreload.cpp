#include "core/ScenePreload.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <unordered_set>

#include "platform/data/ContentError.h"
#include "platform/data/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Log.h"

namespace Tavvik {

using namespace Engine;

namespace {

enum class Kind { Scene, Template, Name };

struct Item {
    Kind kind;
    std::string name;
};

struct State {
    std::deque<Item> queue;
    std::unordered_set<std::string> seen; // names already queued, of every kind
    unsigned generation = 0;              // of Resources: another content folder forgets them
    int filesRead = 0;
};

State& S() {
    static State state;
    return state;
}

// Every string of a scene or template: names of templates, assets, pictures and materials among
// them.
void QueueStrings(const Json& p_json) {
    if (p_json.is_string()) {
        const std::string& text = p_json.get_ref<const std::string&>();
        if (!text.empty() && text.size() < 128 && S().seen.insert(text).second)
            S().queue.push_back({Kind::Name, text});
    } else if (p_json.is_structured()) {
        for (const auto& value : p_json)
            QueueStrings(value);
    }
}

bool PictureExists(const std::string& p_name) {
    std::error_code error;
    return std::filesystem::is_regular_file(Texture::ArtFolder() + "/" + p_name + ".png", error);
}

// True when a file was read.
bool Read(const Item& p_item) {
    switch (p_item.kind) {
    case Kind::Scene:
        if (!Resources::Exists(Resources::SceneFile(p_item.name)))
            return false;
        QueueStrings(Resources::LoadJson(Resources::SceneFile(p_item.name)));
        return true;
    case Kind::Template:
        QueueStrings(Resources::Template(p_item.name));
        return true;
    case Kind::Name: {
        const std::string& name = p_item.name;
        if (!Resources::IsSafeName(name))
            return false;
        bool read = false;
        if (Resources::HasTemplate(name)) {
            // Read on a later step: a template is one file.
            S().queue.push_front({Kind::Template, name});
        }
        if (PictureExists(name)) {
            if (auto sprite = Sprite::Find(name); sprite && sprite->texture) {
                sprite->texture->Handle();
                sprite->texture->alphaRects();
                sprite->texture->isOpaque();
            }
            read = true;
        }
        if (Resources::Exists(Resources::AssetFile(name))) {
            // Built as the scene will build it; what it names is read ahead in turn.
            QueueStrings(Resources::LoadJson(Resources::AssetFile(name)));
            Resources::LoadAsset(name, nullptr, false);
            read = true;
        }
        if (const std::string file = "materials/" + name + ".json"; Resources::Exists(file)) {
            // The pictures a material names are read ahead too (a parallax layer's picture is
            // named only by its material).
            QueueStrings(Resources::LoadJson(file));
            Material::Load(name);
            read = true;
        }
        return read;
    }
    }
    return false;
}

bool StepOnce() {
    Item item = std::move(S().queue.front());
    S().queue.pop_front();
    try {
        if (Read(item)) {
            ++S().filesRead;
            return true;
        }
    } catch (const ContentError&) {
        // Broken content is the scene load's to report, with its file and path; reading ahead
        // just stops following this name.
    } catch (const std::exception& e) {
        Log::Warning("Reading ahead \"" + item.name + "\": " + e.what());
    }
    return false;
}

} // namespace

void ScenePreload::Begin(const std::string& p_sceneName) {
    if (!Resources::IsSafeName(p_sceneName))
        return;
    if (S().generation != Resources::Generation()) {
        S().seen.clear();
        S().generation = Resources::Generation();
    }
    S().queue.push_back({Kind::Scene, p_sceneName});
}

void ScenePreload::Step() {
    // A few milliseconds a frame: the splash and the fade draw little, so their frames stay far
    // under the frame's time. Only when files are read changes with the machine, never what.
    constexpr auto Budget = std::chrono::microseconds(5000);
    const auto start = std::chrono::steady_clock::now();
    while (!S().queue.empty() && std::chrono::steady_clock::now() - start < Budget)
        StepOnce();
}

void ScenePreload::Finish() {
    while (!S().queue.empty())
        StepOnce();
}

void ScenePreload::Cancel() {
    S().queue.clear();
}

bool ScenePreload::Busy() {
    return !S().queue.empty();
}

int ScenePreload::FilesRead() {
    return S().filesRead;
}

} // namespace Tavvik
