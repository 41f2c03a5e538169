#include "platform/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "platform/data/ContentCache.h"
#include "platform/data/Resources.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Log.h"

namespace Engine {

namespace {

// Never destroyed: caches of other files may free textures during static destruction.
std::unordered_set<Texture*>& LiveTextures() {
    static auto* live = new std::unordered_set<Texture*>;
    return *live;
}

std::unordered_map<std::string, std::shared_ptr<Texture>>& NameCache() {
    static ContentCache<Texture> cache;
    return cache.Get();
}

std::string& ArtFolderOverride() {
    static std::string folder;
    return folder;
}

SDL_Surface* ToRGBA(SDL_Surface* p_surface) {
    if (!p_surface)
        return nullptr;
    if (p_surface->format->format == SDL_PIXELFORMAT_RGBA32)
        return p_surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(p_surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(p_surface);
    return converted;
}

// A copy of the surface with every pixel passed through p_map (RGBA bytes in place).
template <class Map> SDL_Surface* MappedCopy(SDL_Surface* p_source, Map p_map) {
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormat(0, p_source->w, p_source->h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!copy)
        return nullptr;
    for (int y = 0; y < p_source->h; ++y) {
        const auto* from = static_cast<const std::uint8_t*>(p_source->pixels) + y * p_source->pitch;
        auto* to = static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch;
        for (int x = 0; x < p_source->w; ++x) {
            std::memcpy(to + x * 4, from + x * 4, 4);
            p_map(to + x * 4);
        }
    }
    return copy;
}

} // namespace

bool IsSafeContentName(const std::string& p_name) {
    return Resources::IsSafeName(p_name);
}

Texture::Texture(int p_width, int p_height) : _width(p_width), _height(p_height) {
    LiveTextures().insert(this);
}

Texture::~Texture() {
    LiveTextures().erase(this);
    Texture::ReleaseHandles();
    if (_pixels)
        SDL_FreeSurface(_pixels);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* p_surface) {
    SDL_Surface* rgba = ToRGBA(p_surface);
    if (!rgba)
        return nullptr;
    std::shared_ptr<Texture> texture(new Texture(rgba->w, rgba->h));
    texture->_pixels = rgba;
    return texture;
}

std::shared_ptr<Texture> Texture::FromPixels(int p_width, int p_height,
                                             const std::uint8_t* p_rgba) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, p_width, p_height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    auto texture = FromSurface(surface);
    if (p_rgba)
        texture->SetPixels(p_rgba);
    else
        std::memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * p_height);
    return texture;
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& p_path) {
    SDL_Surface* surface = IMG_Load(p_path.c_str());
    if (!surface) {
        Log::Warning("Cannot read the picture " + p_path + ": " + IMG_GetError());
        return nullptr;
    }
    auto texture = FromSurface(surface);
    if (texture)
        texture->name = std::filesystem::path(p_path).stem().string();
    return texture;
}

std::shared_ptr<Texture> Texture::Load(const std::string& p_name) {
    auto& cache = NameCache();
    if (auto found = cache.find(p_name); found != cache.end())
        return found->second;
    std::shared_ptr<Texture> texture;
    if (!IsSafeContentName(p_name)) {
        Log::Warning("The picture name \"" + p_name + "\" leaves the art folder");
    } else {
        std::string path = ArtFolder() + "/" + p_name + ".png";
        if (std::filesystem::exists(path))
            texture = FromFile(path);
        else
            Log::Warning("No picture named \"" + p_name + "\" (" + path + ")");
        if (texture)
            texture->name = p_name;
    }
    cache.emplace(p_name, texture); // a missing picture is reported once
    return texture;
}

std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = [] {
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        auto texture = FromPixels(1, 1, pixel);
        texture->name = "white";
        texture->SetFilterMode(FilterMode::Point);
        return texture;
    }();
    return white;
}

void Texture::ClearCache() {
    NameCache().clear();
}

void Texture::SetArtFolder(const std::string& p_folder) {
    ArtFolderOverride() = p_folder;
    ClearCache();
}

std::string Texture::ArtFolder() {
    if (!ArtFolderOverride().empty())
        return ArtFolderOverride();
    return (Resources::GeneratedRoot() / "art").string();
}

void Texture::SetFilterMode(FilterMode p_mode) {
    _filter = p_mode;
    for (SDL_Texture* handle : {_texture, _grey, _white})
        if (handle)
            ApplyFilter(handle);
}

void Texture::ApplyFilter(SDL_Texture* p_texture) const {
    SDL_SetTextureScaleMode(p_texture, _filter == FilterMode::Point ? SDL_ScaleModeNearest
                                                                    : SDL_ScaleModeLinear);
}

SDL_Texture* Texture::Upload(SDL_Surface* p_surface) {
    SDL_Renderer* renderer = Graphics::renderer();
    if (!renderer || !p_surface)
        return nullptr;
    SDL_Texture* handle = SDL_CreateTextureFromSurface(renderer, p_surface);
    if (!handle) {
        Log::Warning("Cannot upload the picture " + name + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    ApplyFilter(handle);
    return handle;
}

SDL_Texture* Texture::Handle() {
    if (!_texture)
        _texture = Upload(_pixels);
    return _texture;
}

SDL_Texture* Texture::GreyHandle() {
    if (!_grey && _pixels) {
        SDL_Surface* grey = MappedCopy(_pixels, [](std::uint8_t* p) {
            auto l = static_cast<std::uint8_t>(
                std::lround(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]));
            p[0] = p[1] = p[2] = l;
        });
        _grey = Upload(grey);
        if (grey)
            SDL_FreeSurface(grey);
    }
    return _grey;
}

SDL_Texture* Texture::WhiteHandle() {
    if (!_white && _pixels) {
        SDL_Surface* white = MappedCopy(_pixels, [](std::uint8_t* p) { p[0] = p[1] = p[2] = 255; });
        _white = Upload(white);
        if (white)
            SDL_FreeSurface(white);
    }
    return _white;
}

bool Texture::isOpaque() const {
    if (_opaque < 0) {
        _opaque = 0;
        if (_pixels) {
            bool opaque = true;
            for (int y = 0; y < _height && opaque; ++y) {
                const auto* row =
                    static_cast<const std::uint8_t*>(_pixels->pixels) + y * _pixels->pitch;
                for (int x = 0; x < _width; ++x)
                    if (row[x * 4 + 3] != 255) {
                        opaque = false;
                        break;
                    }
            }
            _opaque = opaque ? 1 : 0;
        }
    }
    return _opaque == 1;
}

std::uint32_t Texture::GetPixelRGBA(int p_x, int p_y) const {
    if (!_pixels || p_x < 0 || p_y < 0 || p_x >= _width || p_y >= _height)
        return 0;
    const auto* p =
        static_cast<const std::uint8_t*>(_pixels->pixels) + p_y * _pixels->pitch + p_x * 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

void Texture::SetPixels(const std::uint8_t* p_rgba) {
    if (!_pixels || !p_rgba)
        return;
    for (int y = 0; y < _height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(_pixels->pixels) + y * _pixels->pitch,
                    p_rgba + static_cast<size_t>(y) * _width * 4, static_cast<size_t>(_width) * 4);
    _opaque = -1;
    ReleaseHandles();
}

void Texture::ReleaseHandles() {
    for (SDL_Texture** handle : {&_texture, &_grey, &_white}) {
        if (*handle)
            SDL_DestroyTexture(*handle);
        *handle = nullptr;
    }
}

void Texture::ReleaseAllHandles() {
    for (Texture* texture : LiveTextures())
        texture->ReleaseHandles();
}

} // namespace Engine
