/*
 * Wraps an SDL target texture that can be drawn into, cleared, read back, overwritten and saved as
 * PNG. The SDL texture is made on the first call to Handle, which the pixel methods go through,
 * and can be released and made again later. Temporary textures circulate through a shared pool
 * matched by size. Clearing and reading switch the renderer's target and put the previous one
 * back. Saving reads the pixels, encodes them in memory through a custom SDL stream, and then
 * writes the finished bytes to disk.
 */
#include "platform/render/RenderTexture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "platform/render/Graphics.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"

namespace Engine {

namespace {

struct TemporaryPool {
    std::vector<std::shared_ptr<RenderTexture>> free;
};

TemporaryPool& Pool() {
    static TemporaryPool pool;
    return pool;
}

} // namespace

std::shared_ptr<RenderTexture> RenderTexture::Create(int p_width, int p_height) {
    p_width = std::max(1, p_width);
    p_height = std::max(1, p_height);
    return std::shared_ptr<RenderTexture>(new RenderTexture(p_width, p_height));
}

// Reuses a pooled texture of exactly this size or creates one. A reused texture still holds its
// last picture, so clear it if the old pixels matter.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int p_width, int p_height) {
    auto& free = Pool().free;
    for (auto it = free.begin(); it != free.end(); ++it)
        if ((*it)->width() == p_width && (*it)->height() == p_height) {
            // Copies the pointer before erasing, because the pool's entry may be the last owner.
            auto texture = *it;
            free.erase(it);
            return texture;
        }
    return Create(p_width, p_height);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& p_texture) {
    if (p_texture)
        Pool().free.push_back(p_texture);
}

// Drops the pool's references; textures still held elsewhere live on.
void RenderTexture::ClearTemporaries() {
    Pool().free.clear();
}

RenderTexture::~RenderTexture() {
    RenderTexture::ReleaseHandles();
}

void RenderTexture::ReleaseHandles() {
    if (_texture)
        SDL_DestroyTexture(_texture);
    // Reset to null so that the next Handle makes a fresh texture; the old picture is lost.
    _texture = nullptr;
    Texture::ReleaseHandles();
}

SDL_Texture* RenderTexture::Handle() {
    if (_texture)
        return _texture;
    SDL_Renderer* renderer = Graphics::renderer();
    // Nothing is remembered on failure, so a later call tries again.
    if (!renderer)
        return nullptr;
    _texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, _width,
                                 _height);
    if (!_texture) {
        Log::Warning("Cannot create a render texture of " + std::to_string(_width) + "x" +
                     std::to_string(_height) + ": " + SDL_GetError());
        return nullptr;
    }
    // What a camera draws is already blended over its clear colour.
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
    ApplyFilter(_texture);
    // A new target texture has undefined contents. Clear calls Handle again, but _texture is
    // already set by now, so that call returns at once.
    Clear(Color::clear());
    return _texture;
}

void RenderTexture::Clear(Color p_color) {
    SDL_Renderer* renderer = Graphics::renderer();
    SDL_Texture* handle = Handle();
    if (!renderer || !handle)
        return;
    // The caller may be in the middle of drawing to another target, so it is remembered here and
    // restored below.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, handle);
    SDL_SetRenderDrawColor(renderer, Color::ToByte(p_color.r), Color::ToByte(p_color.g),
                           Color::ToByte(p_color.b), Color::ToByte(p_color.a));
    SDL_RenderClear(renderer);
    if (Graphics::countingFill())
        Graphics::AddFill(double(_width) * double(_height));
    SDL_SetRenderTarget(renderer, previous);
}

bool RenderTexture::ReadPixels(std::vector<std::uint8_t>& p_rgba) {
    return ReadPixels(p_rgba, 0, 0, _width, _height);
}

bool RenderTexture::ReadPixels(std::vector<std::uint8_t>& p_rgba, int p_x, int p_y, int p_width,
                               int p_height) {
    SDL_Renderer* renderer = Graphics::renderer();
    SDL_Texture* handle = Handle();
    if (!renderer || !handle) {
        Log::Warning("Cannot read a render texture without a renderer");
        return false;
    }
    // Checked before the buffer is touched, so a rejected block leaves p_rgba as it was.
    if (p_x < 0 || p_y < 0 || p_width <= 0 || p_height <= 0 || p_x + p_width > _width ||
        p_y + p_height > _height) {
        Log::Warning("Cannot read pixels outside the render texture");
        return false;
    }
    // Four bytes a pixel, rows packed without padding: a 64 by 32 block takes 8192 bytes. The cast
    // comes first so the product is computed in size_t.
    p_rgba.resize(static_cast<size_t>(p_width) * p_height * 4);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, handle);
    const SDL_Rect block{p_x, p_y, p_width, p_height};
    int result =
        SDL_RenderReadPixels(renderer, &block, SDL_PIXELFORMAT_RGBA32, p_rgba.data(), p_width * 4);
    // Restored before the result is checked, so a failed read does not leave the renderer on this
    // texture.
    SDL_SetRenderTarget(renderer, previous);
    if (result != 0) {
        Log::Warning(std::string("Cannot read pixels back: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool RenderTexture::WritePixels(const std::vector<std::uint8_t>& p_rgba) {
    SDL_Texture* handle = Handle();
    // The buffer must cover the whole texture; bytes beyond that are ignored.
    if (!handle || p_rgba.size() < static_cast<size_t>(_width) * _height * 4)
        return false;
    return SDL_UpdateTexture(handle, nullptr, p_rgba.data(), _width * 4) == 0;
}

bool RenderTexture::SavePNG(const std::string& p_path) {
    std::vector<std::uint8_t> pixels;
    return ReadPixels(pixels) && Engine::SavePNG(p_path, _width, _height, pixels);
}

namespace {

// An SDL stream that writes into a string, so a picture can be encoded before it is written.
struct MemoryStream {
    std::string bytes;
    // The next write position, which a seek may put past the end of bytes.
    std::size_t at = 0;
};

Sint64 StreamSize(SDL_RWops* p_ops) {
    return static_cast<Sint64>(
        static_cast<MemoryStream*>(p_ops->hidden.unknown.data1)->bytes.size());
}

// Follows SDL's seek contract: returns the new position, or -1 through SDL_SetError. Seeking past
// the end is allowed and does not grow the string by itself.
Sint64 StreamSeek(SDL_RWops* p_ops, Sint64 p_offset, int p_whence) {
    auto* stream = static_cast<MemoryStream*>(p_ops->hidden.unknown.data1);
    Sint64 base = p_whence == RW_SEEK_SET   ? 0
                  : p_whence == RW_SEEK_CUR ? static_cast<Sint64>(stream->at)
                                            : static_cast<Sint64>(stream->bytes.size());
    Sint64 to = base + p_offset;
    if (to < 0)
        return SDL_SetError("seek before the start");
    stream->at = static_cast<std::size_t>(to);
    return to;
}

// The stream is for writing, so a read reports zero objects.
size_t StreamRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t StreamWrite(SDL_RWops* p_ops, const void* p_data, size_t p_size, size_t p_count) {
    auto* stream = static_cast<MemoryStream*>(p_ops->hidden.unknown.data1);
    const std::size_t n = p_size * p_count;
    // Grows the string just when the write passes its end, and fills any gap with zeros: with 8
    // bytes, position 10 and 4 to write, it becomes 14 long with bytes 8 and 9 zero.
    if (stream->bytes.size() < stream->at + n)
        stream->bytes.resize(stream->at + n);
    std::memcpy(stream->bytes.data() + stream->at, p_data, n);
    stream->at += n;
    // SDL expects the number of objects, not bytes: two objects of 4 bytes return 2 and move the
    // position by 8.
    return p_count;
}

int StreamClose(SDL_RWops* p_ops) {
    // Frees just the SDL wrapper; the MemoryStream is a local of EncodePNG, which still needs its
    // bytes.
    SDL_FreeRW(p_ops);
    return 0;
}

} // namespace

std::optional<std::string> EncodePNG(int p_width, int p_height,
                                     const std::vector<std::uint8_t>& p_rgba,
                                     std::string* p_error) {
    auto error = [&](const std::string& p_why) {
        if (p_error)
            *p_error = p_why;
        return std::nullopt;
    };
    if (p_width <= 0 || p_height <= 0 ||
        p_rgba.size() < static_cast<size_t>(p_width) * p_height * 4)
        return error("no pixels to encode");
    // The surface borrows p_rgba without copying, so the vector must outlive it. Freeing the
    // surface leaves the pixels alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p_rgba.data()), p_width,
                                           p_height, 32, p_width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return error(SDL_GetError());
    MemoryStream stream;
    SDL_RWops* ops = SDL_AllocRW();
    if (!ops) {
        SDL_FreeSurface(surface);
        return error(SDL_GetError());
    }
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->size = StreamSize;
    ops->seek = StreamSeek;
    ops->read = StreamRead;
    ops->write = StreamWrite;
    ops->close = StreamClose;
    ops->hidden.unknown.data1 = &stream;
    // The last argument makes SDL_image close the stream through StreamClose, so ops must not be
    // used or freed after this.
    const int result = IMG_SavePNG_RW(surface, ops, 1);
    SDL_FreeSurface(surface);
    if (result != 0)
        return error(IMG_GetError());
    return std::move(stream.bytes);
}

bool SavePNG(const std::string& p_path, int p_width, int p_height,
             const std::vector<std::uint8_t>& p_rgba) {
    std::string why;
    std::optional<std::string> png = EncodePNG(p_width, p_height, p_rgba, &why);
    // Encoding comes first, so a failed encode leaves p_path untouched. Whichever step fails puts
    // its reason in why.
    if (!png || !AtomicFile::Write(p_path, *png, &why)) {
        Log::Error("Cannot save " + p_path + ": " + why);
        return false;
    }
    return true;
}

} // namespace Engine
