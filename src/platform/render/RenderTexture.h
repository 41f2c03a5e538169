#pragma once
// A texture cameras can draw into; its pixels can be read back and saved as PNG.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace Engine {

class RenderTexture final : public Texture {
public:
    static std::shared_ptr<RenderTexture> Create(int p_width, int p_height);
    // Pooled textures for effects that need scratch space within a frame.
    static std::shared_ptr<RenderTexture> GetTemporary(int p_width, int p_height);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& p_texture);
    static void ClearTemporaries();

    ~RenderTexture() override;

    SDL_Texture* Handle() override;
    // Fills the whole texture with one colour.
    void Clear(Color p_color);
    // RGBA bytes, rows from the top; false (and a log line) when nothing can be read.
    bool ReadPixels(std::vector<std::uint8_t>& p_rgba);
    // The p_width x p_height block at (p_x, p_y) from the top left, which must lie inside.
    bool ReadPixels(std::vector<std::uint8_t>& p_rgba, int p_x, int p_y, int p_width, int p_height);
    // Writes RGBA bytes (rows from the top, width x height) into the texture.
    bool WritePixels(const std::vector<std::uint8_t>& p_rgba);
    bool SavePNG(const std::string& p_path);

private:
    RenderTexture(int p_width, int p_height) : Texture(p_width, p_height) {}
    void ReleaseHandles() override;
};

// RGBA bytes (rows from the top) as the bytes of a PNG file; nothing (and the reason in p_error)
// when they cannot be encoded.
std::optional<std::string> EncodePNG(int p_width, int p_height,
                                     const std::vector<std::uint8_t>& p_rgba,
                                     std::string* p_error = nullptr);
// Saves RGBA bytes as a PNG, replacing the file whole (AtomicFile); false and a log line on
// failure, and the old file stands.
bool SavePNG(const std::string& p_path, int p_width, int p_height,
             const std::vector<std::uint8_t>& p_rgba);

} // namespace Engine
