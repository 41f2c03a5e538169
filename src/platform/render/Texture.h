#pragma once
// A picture the renderer can draw. Pixels stay in memory (RGBA) so the grey copy used for
// desaturation and the white silhouette used for flashes can be made on first use, and so the GPU
// copies can be rebuilt after the renderer is recreated.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

enum class FilterMode { Point, Bilinear };

class Texture {
public:
    // The picture of a sprite by name: <generated>/art/<name>.png. Cached; nullptr (and one log
    // line) when there is no such picture or the name leaves the art folder.
    static std::shared_ptr<Texture> Load(const std::string& p_name);
    // Any PNG file; nullptr and a log line when it cannot be read.
    static std::shared_ptr<Texture> FromFile(const std::string& p_path);
    // RGBA bytes, row by row from the top; p_rgba may be null for a transparent picture.
    static std::shared_ptr<Texture> FromPixels(int p_width, int p_height,
                                               const std::uint8_t* p_rgba);
    // Takes ownership of the surface (converted to RGBA when needed).
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* p_surface);
    // A 1x1 opaque white picture: what untextured quads and meshes are drawn with.
    static std::shared_ptr<Texture> White();
    // Forgets the name cache (tests, a new generated folder).
    static void ClearCache();
    // Where sprite pictures are found: <generated>/art of Resources unless set ("" = default).
    static void SetArtFolder(const std::string& p_folder);
    static std::string ArtFolder();
    // Where the picture of a sprite by name is: <art folder>/<name>.png.
    static std::string PicturePath(const std::string& p_name);
    // Whether the art folder has that picture. Pictures found once are remembered (every copy of
    // a template names its pictures again); a missing one is looked for each time.
    static bool PictureExists(const std::string& p_name);
    // The name's picture (or its absence) is cached: Load will not read it again.
    static bool IsCached(const std::string& p_name);

    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string name;
    int width() const { return _width; }
    int height() const { return _height; }
    FilterMode filterMode() const { return _filter; }
    void SetFilterMode(FilterMode p_mode);

    // The drawable copies, made on first use for the current renderer.
    virtual SDL_Texture* Handle();
    SDL_Texture* GreyHandle();
    SDL_Texture* WhiteHandle();
    // The drawable copy has been made (Handle() was called for this renderer).
    bool uploaded() const { return _texture != nullptr; }

    // Every pixel fully opaque, so drawing it at full alpha needs no blending (computed from the
    // pixels on first use; false for pictures whose pixels live only on the GPU).
    bool isOpaque() const;

    // Where a picture is see-through, in texel rectangles: opaque ones (every texel opaque, also
    // as bilinear filtering reads it: a texel's neighbours count), drawn first without blending,
    // and the rest, which may take in clear texels; no two overlap. Texels outside every
    // rectangle are fully transparent as filtering reads them. Drawing only these leaves the same
    // picture for less fill. Null when splitting would not pay: small pictures, pictures with
    // nothing clear to drop and no large opaque part, pictures only on the GPU.
    struct AlphaRect {
        int x0, y0, x1, y1; // texels, x1 and y1 excluded
        bool opaque;
    };
    const std::vector<AlphaRect>* alphaRects() const;

    // A PNG decoded to RGBA with what its pixels alone tell worked out: what a picture read ahead
    // on a worker thread hands to the game's thread. Empty (no pixels) when the file cannot be
    // read.
    struct FreeSurface {
        void operator()(SDL_Surface* p_surface) const;
    };
    struct Decoded {
        std::unique_ptr<SDL_Surface, FreeSurface> pixels;
        bool opaque = false;
        std::optional<std::vector<AlphaRect>> alphaRects;
    };
    // Reads the file and nothing else that is shared: no log, no cache, no renderer, so any
    // thread may call it.
    static Decoded Decode(const std::string& p_path);

    // RGBA of one pixel (x from the left, y from the top); for tests and tools.
    std::uint32_t GetPixelRGBA(int p_x, int p_y) const;
    // Replaces the pixels (same size); drawable copies are refreshed.
    void SetPixels(const std::uint8_t* p_rgba);

    // Drops every GPU copy of every texture; called before the renderer goes away.
    static void ReleaseAllHandles();

protected:
    Texture(int p_width, int p_height);
    virtual void ReleaseHandles();
    SDL_Texture* Upload(SDL_Surface* p_surface);
    void ApplyFilter(SDL_Texture* p_texture) const;

    SDL_Surface* _pixels = nullptr;
    SDL_Texture* _texture = nullptr;
    SDL_Texture* _grey = nullptr;
    SDL_Texture* _white = nullptr;
    int _width = 0;
    int _height = 0;
    FilterMode _filter = FilterMode::Bilinear;
    mutable signed char _opaque = -1; // unknown until asked
    mutable signed char _split = -1;  // alphaRects: unknown, none, made
    mutable std::vector<AlphaRect> _alphaRects;

private:
    friend class TextureDecoder;
    // A picture decoded ahead, taken into the name cache as Load would make it (the one cached
    // already when there is one).
    static std::shared_ptr<Texture> Adopt(const std::string& p_name, Decoded&& p_decoded);
    // What isOpaque and alphaRects work out, from RGBA pixels alone.
    static bool OpaquePixels(const SDL_Surface* p_pixels);
    static std::optional<std::vector<AlphaRect>> SplitAlpha(const SDL_Surface* p_pixels);
    // alphaRects' rectangles from its grid of cells (clear, opaque, mixed).
    static void SplitCells(std::vector<std::uint8_t>& p_cells, int p_nx, int p_ny, int p_cell,
                           int p_width, int p_height, std::vector<AlphaRect>& p_rects);
    static std::shared_ptr<Texture> FromDecoded(Decoded&& p_decoded, const std::string& p_name);
};

// True when a content name stays inside its folder (Resources::IsSafeName).
bool IsSafeContentName(const std::string& p_name);

} // namespace Engine
