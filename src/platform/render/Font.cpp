/*
 * Finds font files, opens them at the sizes asked for and draws text into white textures. Fonts
 * are cached by name, and each font keeps its open faces by size and weak references to the
 * pictures it has drawn. Sizing, warming and drawing all go through AtSize, which reads the file
 * once and opens a face on first use. The cache has to be released while SDL_ttf is still running,
 * because the faces belong to it.
 */
#include "platform/render/Font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "platform/data/ContentCache.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/Log.h"

namespace Engine {

namespace {

const char* SystemFont = "/usr/share/fonts/truetype/lato/Lato-Bold.ttf";

ContentCache<Font>& Fonts() {
    static ContentCache<Font> cache;
    return cache;
}
std::unordered_map<std::string, std::shared_ptr<Font>>& Cache() {
    return Fonts().Get();
}

std::string FontFolder() {
    return (Resources::GeneratedRoot() / "fonts").string();
}

} // namespace

// Faces belong to SDL_ttf, which goes away with the renderer.
void ReleaseTextResources() {
    Fonts().Clear();
}

std::shared_ptr<Font> Font::FromFile(const std::string& p_path) {
    // Only the file's existence is tested; a file that is no font shows up later, when AtSize
    // tries to open it.
    if (!std::filesystem::exists(p_path))
        return nullptr;
    auto font = std::make_shared<Font>();
    font->path = p_path;
    // The name is the file name without folder and extension: "fonts/Lato-Bold.ttf" gives
    // "Lato-Bold".
    font->name = std::filesystem::path(p_path).stem().string();
    return font;
}

std::shared_ptr<Font> Font::Find(const std::string& p_name) {
    auto& cache = Cache();
    if (auto found = cache.find(p_name); found != cache.end())
        return found->second;
    std::shared_ptr<Font> font;
    if (!IsSafeContentName(p_name))
        Log::Warning("The font name \"" + p_name + "\" leaves the font folder");
    else
        font = FromFile(FontFolder() + "/" + p_name + ".ttf");
    // Only this one name has a system copy to fall back on.
    if (!font && p_name == "Lato-Bold")
        font = FromFile(SystemFont);
    if (!font)
        Log::Warning("No font named \"" + p_name + "\" in " + FontFolder());
    // A failed search is stored too, as nullptr, so the disk is searched and the warning logged
    // once per name until the cache is cleared.
    cache.emplace(p_name, font);
    return font;
}

// The result is kept in the same map as the fonts found by name, so the search below runs once
// until that map is cleared.
std::shared_ptr<Font> Font::Default() {
    auto& cache = Cache();
    if (auto found = cache.find(""); found != cache.end())
        return found->second;
    std::shared_ptr<Font> font = FromFile(FontFolder() + "/Lato-Bold.ttf");
    if (!font)
        font = FromFile(SystemFont);
    if (!font) {
        std::error_code error;
        // With the error code a missing folder gives no entries instead of an exception. The order
        // of entries is unspecified, so with several fonts any of them may be picked.
        for (const auto& entry : std::filesystem::directory_iterator(FontFolder(), error))
            if (entry.path().extension() == ".ttf") {
                font = FromFile(entry.path().string());
                break;
            }
    }
    if (!font)
        Log::Warning("No font found in " + FontFolder() + " nor at " + SystemFont);
    cache.emplace("", font);
    return font;
}

Font::~Font() {
    // Once SDL_ttf has shut down its faces may no longer be closed, so they are left alone then.
    if (TTF_WasInit())
        for (auto& [size, face] : _faces)
            TTF_CloseFont(face);
}

TTF_Font* Font::AtSize(int p_pixels) {
    // Sizes that clamp alike share a face: 2 and 4 both use the entry for 4.
    p_pixels = FaceSize(p_pixels);
    if (auto found = _faces.find(p_pixels); found != _faces.end())
        return found->second;
    // Returns without storing anything, so a later call tries to start SDL_ttf again.
    if (!TTF_WasInit() && TTF_Init() != 0)
        return nullptr;
    if (!_fileRead) {
        _fileRead = true;
        _file = ReadFileBytes(path).value_or(std::vector<std::uint8_t>{});
    }
    TTF_Font* face = nullptr;
    if (!_file.empty()) {
        // The stream points into _file without copying it, and the face reads glyphs from it
        // later, so _file must not change or go away while a face is open. The 1 passed below
        // hands the stream to the face, which closes it.
        SDL_RWops* stream = SDL_RWFromConstMem(_file.data(), static_cast<int>(_file.size()));
        face = stream ? TTF_OpenFontRW(stream, 1, p_pixels) : nullptr;
    } else {
        face = TTF_OpenFont(path.c_str(), p_pixels); // reports why the file cannot be read
    }
    if (!face)
        Log::Warning("Cannot open the font " + path + ": " + TTF_GetError());
    // A null face is stored as well, so a size that failed is not tried again.
    _faces.emplace(p_pixels, face);
    return face;
}

void Font::Warm(int p_pixels, const std::string& p_text) {
    TTF_Font* face = AtSize(p_pixels);
    if (!face)
        return;
    int w = 0, h = 0;
    // Measuring makes SDL_ttf load the glyphs; the measured size itself is not used.
    TTF_SizeUTF8(face, (p_text + "0123456789").c_str(), &w, &h);
}

int Font::LineHeight(int p_pixels) {
    TTF_Font* face = AtSize(p_pixels);
    // Without a face the pixel size stands in, so layout still gets a line height.
    return face ? TTF_FontLineSkip(face) : p_pixels;
}

std::shared_ptr<Texture> Font::Render(const std::string& p_text, int p_pixels,
                                      TextAlignment p_alignment) {
    if (p_text.empty())
        return nullptr;
    TTF_Font* face = AtSize(p_pixels);
    if (!face)
        return nullptr;
    // Clamped before the key is built so that sizes drawn by the same face share a picture.
    // Centred "Hi" at size 2 gets the key "4 1 Hi".
    p_pixels = FaceSize(p_pixels);
    std::string key = std::to_string(p_pixels) + ' ' + std::to_string(int(p_alignment)) + ' ';
    key += p_text;
    if (auto found = _rendered.find(key); found != _rendered.end())
        if (auto shared = found->second.lock())
            return shared;
    // The alignment is a setting of the face, shared by every text of this size, so it is set
    // before each drawing.
    TTF_SetFontWrappedAlign(face, p_alignment == TextAlignment::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : p_alignment == TextAlignment::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                         : TTF_WRAPPED_ALIGN_RIGHT);
    // Wrap length 0: lines break only at '\n'.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(face, p_text.c_str(), {255, 255, 255, 255}, 0);
    if (!surface) {
        Log::Warning(std::string("Cannot draw text: ") + TTF_GetError());
        return nullptr;
    }
    auto texture = Texture::FromSurface(surface);
    if (!texture)
        return nullptr;
    texture->name = "text";
    // Sweeping only at a threshold that grows with the live entries keeps its cost spread out: if
    // 50 of 64 remain, the next sweep comes at 100; if 10 remain, at 64.
    if (_rendered.size() >= _sweepAt) {
        std::erase_if(_rendered, [](const auto& p_entry) { return p_entry.second.expired(); });
        _sweepAt = std::max<size_t>(64, _rendered.size() * 2);
    }
    _rendered[std::move(key)] = texture;
    return texture;
}

} // namespace Engine
