#pragma once
// Fonts for world and screen text: <generated>/fonts/<name>.ttf, rasterised with SDL2_ttf into
// white pictures that the renderer tints.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

// SDL_ttf's own name for its font, declared here so that users need not include SDL_ttf.
using TTF_Font = struct _TTF_Font; // NOLINT(bugprone-reserved-identifier)

namespace Engine {

enum class TextAlignment { Left, Center, Right };

class Font {
public:
    // Cached by name; nullptr (and a log line) when no such font file exists.
    static std::shared_ptr<Font> Find(const std::string& p_name);
    // The game's font: Lato Bold from the generated fonts, else the system's copy, else the first
    // font in the generated folder. nullptr when none can be opened.
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> FromFile(const std::string& p_path);

    ~Font();
    std::string name;
    std::string path;

    // The face at a pixel size (clamped to 4..512), opened on first use.
    TTF_Font* AtSize(int p_pixels);
    // White text with alpha; lines split at '\n'. nullptr for empty text or on failure. Texts
    // alike (the outlines of a label, the same number twice) share one picture while any is kept,
    // so they draw together.
    std::shared_ptr<Texture> Render(const std::string& p_text, int p_pixels,
                                    TextAlignment p_alignment);
    int LineHeight(int p_pixels);
    // Opens the face at a size and loads the glyphs of a text and of the digits, so the first
    // layout at that size finds them: nothing drawn changes, only when the work is done.
    void Warm(int p_pixels, const std::string& p_text);
    // Whether the face at a size is open (a layout at that size opens none).
    bool HasFace(int p_pixels) const { return _faces.contains(FaceSize(p_pixels)); }

private:
    // The size a face is opened at for a pixel size: 4 to 512.
    static int FaceSize(int p_pixels) { return std::clamp(p_pixels, 4, 512); }
    std::unordered_map<int, TTF_Font*> _faces;
    // Pictures drawn, by size, alignment and text; entries whose picture is gone are swept.
    std::unordered_map<std::string, std::weak_ptr<Texture>> _rendered;
    size_t _sweepAt = 64;
    // The font file, read once: every size opens from memory, so laying out and drawing text
    // never reads the file again glyph by glyph.
    std::vector<std::uint8_t> _file;
    bool _fileRead = false;
};

} // namespace Engine
