#include "core/ScenePreload.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <unordered_set>
#include <vector>

#include "platform/data/ContentError.h"
#include "platform/data/Resources.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureDecoder.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SessionReset.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace Tavvik {

using namespace Engine;

namespace {

enum class Kind { Scene, Template, Name };

struct Item {
    Kind kind;
    std::string name;
};

// A screen text of the next scene, as its template has it.
struct TextItem {
    std::string font; // "" for the game's
    int fontSize = 0;
    std::string text;
};

// A material is made once the worker has decoded the pictures it names.
struct WaitingMaterial {
    std::string name;
    std::vector<std::string> pictures;
};

struct State {
    std::deque<Item> queue;
    std::deque<TextItem> texts; // warmed once the pictures are in
    std::vector<WaitingMaterial> materials;
    std::unordered_set<std::string> seen; // names already queued, of every kind
    unsigned generation = 0;              // of Resources: another content folder forgets them
    int filesRead = 0;
};

State& S() {
    static State state;
    return state;
}

// A screen text's font at the size it is first laid out: warmed after the pictures.
void QueueText(const Json& p_text) {
    const auto size = p_text.find("fontSize");
    if (size == p_text.end() || !size->is_number_integer())
        return;
    auto field = [&](const char* p_name) {
        const auto value = p_text.find(p_name);
        return value != p_text.end() && value->is_string() ? value->get<std::string>() : "";
    };
    TextItem item{field("font"), size->get<int>(), field("text")};
    if (item.fontSize > 0 && item.text.size() < 128 &&
        S().seen.insert('\n' + item.font + '\n' + std::to_string(item.fontSize) + '\n' + item.text)
            .second)
        S().texts.push_back(std::move(item));
}

// Every string of a scene or template: names of templates, assets, pictures and materials among
// them; and the texts it shows.
void QueueStrings(const Json& p_json) {
    if (p_json.is_string()) {
        const std::string& text = p_json.get_ref<const std::string&>();
        if (!text.empty() && text.size() < 128 && S().seen.insert(text).second)
            S().queue.push_back({Kind::Name, text});
    } else if (p_json.is_structured()) {
        if (p_json.is_object())
            if (auto type = p_json.find("type"); type != p_json.end() && *type == "Text")
                QueueText(p_json);
        for (const auto& value : p_json)
            QueueStrings(value);
    }
}

// Decoded off the game's thread; a later step uploads it.
void QueuePicture(const std::string& p_name) {
    if (Texture::PictureExists(p_name))
        TextureDecoder::Queue(p_name);
}

// A picture decoded on the worker, handed to the renderer here, and its sprite made as the scene
// will ask for it.
void Upload(const std::shared_ptr<Texture>& p_texture) {
    p_texture->Handle();
    Sprite::Find(p_texture->name);
}

void WaitForPictures(const std::string& p_material) {
    WaitingMaterial waiting{p_material, {}};
    const Json& json = Resources::LoadJson("materials/" + p_material + ".json");
    if (auto textures = json.find("textures"); textures != json.end() && textures->is_object())
        for (const auto& picture : *textures)
            if (picture.is_string())
                waiting.pictures.push_back(picture.get<std::string>());
    for (const auto& picture : waiting.pictures)
        QueuePicture(picture);
    S().materials.push_back(std::move(waiting));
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
        if (Texture::PictureExists(name)) {
            QueuePicture(name);
            read = true;
        }
        if (Resources::Exists(Resources::AssetFile(name))) {
            // Built as the scene will build it; what it names is read ahead in turn.
            QueueStrings(Resources::LoadJson(Resources::AssetFile(name)));
            Resources::LoadAsset(name, nullptr, false);
            read = true;
        }
        if (Resources::Exists("materials/" + name + ".json")) {
            // A parallax layer's picture is named only by its material.
            WaitForPictures(name);
            read = true;
        }
        return read;
    }
    }
    return false;
}

// Runs one read; broken content stops only the read of that name.
template <class Reading> void Guarded(const std::string& p_name, Reading p_read) {
    try {
        if (p_read())
            ++S().filesRead;
    } catch (const ContentError&) {
        // Broken content is the scene load's to report, with its file and path; reading ahead
        // just stops following this name.
    } catch (const std::exception& e) {
        Log::Warning("Reading ahead \"" + p_name + "\": " + e.what());
    }
}

void StepOnce() {
    Item item = std::move(S().queue.front());
    S().queue.pop_front();
    Guarded(item.name, [&] { return Read(item); });
}

// The glyphs of the next screen text at the size the canvases on screen lay it out (the next
// scene's canvases scale as these do).
void WarmNextText() {
    TextItem item = std::move(S().texts.front());
    S().texts.pop_front();
    const auto canvases = Canvas::RootCanvases();
    if (canvases.empty())
        return;
    Guarded(item.font, [&] {
        auto font = item.font.empty() ? Font::Default() : Font::Find(item.font);
        if (font)
            font->Warm(Text::PixelsFor(item.fontSize, canvases.front()->scaleFactor()), item.text);
        return false; // no file read
    });
}

// Makes one material whose pictures are all in, or drops one whose picture is missing or broken
// (its load reports it); false when each still waits for the worker.
bool MaterialStep() {
    auto& materials = S().materials;
    for (auto waiting = materials.begin(); waiting != materials.end(); ++waiting) {
        const auto& pictures = waiting->pictures;
        const bool ready = std::all_of(pictures.begin(), pictures.end(), [](const auto& p_name) {
            return Texture::IsCached(p_name) && Texture::Load(p_name);
        });
        const bool lost = std::any_of(pictures.begin(), pictures.end(), [](const auto& p_name) {
            return !TextureDecoder::Has(p_name) &&
                   !(Texture::IsCached(p_name) && Texture::Load(p_name));
        });
        if (!ready && !lost)
            continue;
        const std::string name = std::move(waiting->name);
        materials.erase(waiting);
        if (ready)
            Guarded(name, [&] { return Material::Load(name) != nullptr; });
        return true;
    }
    return false;
}

// One piece of reading ahead; false when nothing is left to do before the worker finishes more.
bool StepAny() {
    if (auto texture = TextureDecoder::Take()) {
        Upload(texture);
        return true;
    }
    if (MaterialStep())
        return true;
    if (S().queue.empty())
        return false;
    StepOnce();
    return true;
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
    // under the frame's time, with the worker's decoding running alongside. Only when files are
    // read changes with the machine, never what. Pictures the worker has finished go first, so
    // few wait decoded in memory.
    constexpr auto Budget = std::chrono::microseconds(3000);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < Budget && StepAny()) {
    }
    // Fonts are opened at their sizes once every picture is in, a smaller share a frame: a face
    // and its glyphs take about a millisecond, and they never share a frame with the decoding.
    constexpr auto TextBudget = std::chrono::microseconds(2000);
    if (!S().queue.empty() || !S().materials.empty() || TextureDecoder::Busy())
        return;
    while (!S().texts.empty() && std::chrono::steady_clock::now() - start < TextBudget)
        WarmNextText();
}

void ScenePreload::Finish() {
    for (;;) {
        while (StepAny()) {
        }
        if (!TextureDecoder::Busy())
            break;
        TextureDecoder::Wait();
    }
    while (!S().texts.empty())
        WarmNextText();
}

void ScenePreload::Cancel() {
    // Pictures the worker has in hand stay: the scene load takes them as it asks for them.
    S().queue.clear();
    S().texts.clear();
    S().materials.clear();
    TextureDecoder::Cancel();
}

bool ScenePreload::Busy() {
    return !S().queue.empty() || !S().texts.empty() || !S().materials.empty() ||
           TextureDecoder::Busy();
}

int ScenePreload::FilesRead() {
    return S().filesRead;
}

// A new session reads its own scenes ahead.
ENGINE_SESSION_RESET(ScenePreload) {
    ScenePreload::Cancel();
}

} // namespace Tavvik
