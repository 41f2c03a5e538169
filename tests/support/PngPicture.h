#pragma once
// A PNG read back into RGBA memory, for the tests that look at screenshots.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>

namespace TestSupport {

struct PngPicture {
    SDL_Surface* surface = nullptr;

    explicit PngPicture(const std::string& p_path) {
        if (SDL_Surface* loaded = IMG_Load(p_path.c_str())) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~PngPicture() {
        if (surface)
            SDL_FreeSurface(surface);
    }
    PngPicture(const PngPicture&) = delete;
    PngPicture& operator=(const PngPicture&) = delete;

    explicit operator bool() const { return surface != nullptr; }
    int width() const { return surface ? surface->w : 0; }
    int height() const { return surface ? surface->h : 0; }
    // The four bytes (r, g, b, a) of a pixel, rows from the top.
    const std::uint8_t* Bytes(int p_x, int p_y) const {
        return static_cast<const std::uint8_t*>(surface->pixels) + p_y * surface->pitch + p_x * 4;
    }
};

} // namespace TestSupport
