/*
 * Holds pictures as RGBA surfaces in memory and uploads them to the SDL renderer on demand. Load
 * goes from name to cache, then to a surface decoded ahead or a file read now. The surface stays
 * the source of truth: plain, grey and white handles are made from it at first use and can be
 * dropped and remade at any time. Opacity and the split into opaque and blended rectangles are
 * derived from its alpha, either during Decode or lazily, and are forgotten when SetPixels changes
 * the pixels. A set of live textures lets ReleaseAllHandles reach every one.
 */
#include "platform/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "platform/data/ContentCache.h"
#include "platform/data/Resources.h"
#include "platform/render/Graphics.h"
#include "platform/render/TextureDecoder.h"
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

// Takes ownership of the surface: it comes back as it is when already RGBA32, otherwise it is
// freed and a converted one returned. Null passes through, so the result of a failed load can be
// handed in directly.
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
        // Rows are found by pitch, which can be larger than width * 4, and the two surfaces need
        // not share the same pitch.
        const auto* from = static_cast<const std::uint8_t*>(p_source->pixels) +
                           static_cast<std::ptrdiff_t>(y) * p_source->pitch;
        auto* to =
            static_cast<std::uint8_t*>(copy->pixels) + static_cast<std::ptrdiff_t>(y) * copy->pitch;
        for (std::ptrdiff_t x = 0; x < p_source->w; ++x) {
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
    // Named explicitly because overrides no longer take part once the base destructor runs; a
    // subclass releases its own handles in its own destructor.
    Texture::ReleaseHandles();
    if (_pixels)
        SDL_FreeSurface(_pixels);
}

// Takes ownership of the surface, which must not be freed by the caller even when nullptr comes
// back.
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
    // The surface was created as RGBA32, so FromSurface kept that very one and its pixels can
    // still be written here. Null input gives a fully transparent picture.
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
    // The entry may be null: a name that failed before returns nullptr at once, without another
    // log line.
    if (auto found = cache.find(p_name); found != cache.end())
        return found->second;
    std::shared_ptr<Texture> texture;
    if (!IsSafeContentName(p_name)) {
        Log::Warning("The picture name \"" + p_name + "\" leaves the art folder");
    } else {
        std::string path = PicturePath(p_name);
        // Read ahead already (or being read now: waited for), or read here.
        if (auto decoded = TextureDecoder::Claim(p_name, path); decoded && decoded->pixels)
            texture = FromDecoded(std::move(*decoded), p_name);
        else if (std::filesystem::exists(path))
            texture = FromFile(path);
        else
            Log::Warning("No picture named \"" + p_name + "\" (" + path + ")");
        // FromFile names a texture after the file's stem, which loses any folder part: "ui/coin"
        // would be called "coin".
        if (texture)
            texture->name = p_name;
    }
    cache.emplace(p_name, texture); // a missing picture is reported once
    return texture;
}

// True for names remembered as missing too, so it tells whether Load would answer from the cache,
// not whether there is a picture.
bool Texture::IsCached(const std::string& p_name) {
    return NameCache().count(p_name) > 0;
}

std::shared_ptr<Texture> Texture::Adopt(const std::string& p_name, Decoded&& p_decoded) {
    auto& cache = NameCache();
    // The first entry wins. If Load got there earlier, its texture is returned and the decoded
    // pixels stay with the caller's object, which frees them.
    if (auto found = cache.find(p_name); found != cache.end())
        return found->second;
    auto texture = FromDecoded(std::move(p_decoded), p_name);
    cache.emplace(p_name, texture);
    return texture;
}

void Texture::FreeSurface::operator()(SDL_Surface* p_surface) const {
    SDL_FreeSurface(p_surface);
}

// Works only on its own surface, using neither the name cache nor the renderer, and reports
// failure through empty pixels instead of a log line. The alpha scans are done here too, so that
// FromDecoded only has to move results across.
Texture::Decoded Texture::Decode(const std::string& p_path) {
    Decoded decoded;
    std::error_code error;
    if (!std::filesystem::is_regular_file(p_path, error))
        return decoded;
    decoded.pixels.reset(ToRGBA(IMG_Load(p_path.c_str())));
    if (decoded.pixels) {
        decoded.opaque = OpaquePixels(decoded.pixels.get());
        decoded.alphaRects = SplitAlpha(decoded.pixels.get());
    }
    return decoded;
}

std::shared_ptr<Texture> Texture::FromDecoded(Decoded&& p_decoded, const std::string& p_name) {
    // Release hands the surface over to FromSurface; keeping it in p_decoded as well would free it
    // twice.
    auto texture = FromSurface(p_decoded.pixels.release());
    if (!texture)
        return nullptr;
    texture->name = p_name;
    // These flags have three states: -1 is not worked out yet, 0 is no and 1 is yes. Setting them
    // here spares isOpaque() and alphaRects() a scan.
    texture->_opaque = p_decoded.opaque ? 1 : 0;
    texture->_split = p_decoded.alphaRects ? 1 : 0;
    if (p_decoded.alphaRects)
        texture->_alphaRects = std::move(*p_decoded.alphaRects);
    return texture;
}

std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = [] {
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        auto texture = FromPixels(1, 1, pixel);
        texture->name = "white";
        // No handle exists yet, so this only stores the mode; Upload applies it later.
        texture->SetFilterMode(FilterMode::Point);
        return texture;
    }();
    return white;
}

void Texture::ClearCache() {
    // Only the cache's references go. Textures still held elsewhere live on, but the next Load of
    // the same name makes a new one.
    NameCache().clear();
    // Pictures being read ahead may be of files that are about to change.
    TextureDecoder::Forget();
}

void Texture::SetArtFolder(const std::string& p_folder) {
    ArtFolderOverride() = p_folder;
    // Cached names, missing ones included, were resolved against the previous folder.
    ClearCache();
}

std::string Texture::ArtFolder() {
    if (!ArtFolderOverride().empty())
        return ArtFolderOverride();
    return (Resources::GeneratedRoot() / "art").string();
}

std::string Texture::PicturePath(const std::string& p_name) {
    return ArtFolder() + "/" + p_name + ".png";
}

bool Texture::PictureExists(const std::string& p_name) {
    // Only hits are remembered, so a picture written later is still found. Full paths are the
    // keys, so a change of art folder does not mix up answers.
    static std::unordered_set<std::string> found;
    std::string path = PicturePath(p_name);
    if (found.count(path))
        return true;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    found.insert(std::move(path));
    return true;
}

void Texture::SetFilterMode(FilterMode p_mode) {
    _filter = p_mode;
    // Handles that exist are updated in place; those made later get the mode in Upload.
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
    // Without a renderer this returns nullptr quietly. The handle stays null, so the next request
    // tries again.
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
    // Uploads on first use, and again after ReleaseHandles has cleared the pointer.
    if (!_texture)
        _texture = Upload(_pixels);
    return _texture;
}

SDL_Texture* Texture::GreyHandle() {
    if (!_grey && _pixels) {
        SDL_Surface* grey = MappedCopy(_pixels, [](std::uint8_t* p) {
            // Weighted by perceived brightness. The weights add up to 1, so white stays 255 and
            // nothing overflows; pure green gives 0.587 * 255 = 149.7, rounded to 150. Alpha is
            // left alone.
            auto l = static_cast<std::uint8_t>(std::lround(0.299f * static_cast<float>(p[0]) +
                                                           0.587f * static_cast<float>(p[1]) +
                                                           0.114f * static_cast<float>(p[2])));
            p[0] = p[1] = p[2] = l;
        });
        _grey = Upload(grey);
        // The upload has its own copy of the pixels, so the temporary surface is freed whether or
        // not it succeeded.
        if (grey)
            SDL_FreeSurface(grey);
    }
    return _grey;
}

SDL_Texture* Texture::WhiteHandle() {
    if (!_white && _pixels) {
        // Only the colour is replaced. Alpha is kept, so the result is the picture's silhouette in
        // white.
        SDL_Surface* white = MappedCopy(_pixels, [](std::uint8_t* p) { p[0] = p[1] = p[2] = 255; });
        _white = Upload(white);
        if (white)
            SDL_FreeSurface(white);
    }
    return _white;
}

bool Texture::isOpaque() const {
    // Scanned once and remembered. A texture without pixels in memory, such as a render texture,
    // counts as not opaque.
    if (_opaque < 0)
        _opaque = _pixels && OpaquePixels(_pixels) ? 1 : 0;
    return _opaque == 1;
}

bool Texture::OpaquePixels(const SDL_Surface* p_pixels) {
    for (int y = 0; y < p_pixels->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(p_pixels->pixels) +
                          static_cast<std::ptrdiff_t>(y) * p_pixels->pitch;
        for (int x = 0; x < p_pixels->w; ++x)
            if (row[x * 4 + 3] != 255)
                return false;
    }
    return true;
}

namespace {
// What a cell of a picture holds, as bilinear filtering reads it; Taken: in an opaque rectangle.
enum CellKind : std::uint8_t { Empty, Opaque, Mixed, Taken };
} // namespace

// A software rasterizer shades small squares of pixels, so every edge of a piece costs a strip of
// pixels shaded twice: few large pieces beat many close-fitting ones. The opaque part becomes a
// few large rectangles (largest first); what is left (mixed cells and small opaque bits) is
// covered by one rectangle per band of columns and run of rows, which may take in clear cells (a
// clear texel blended changes nothing). No two rectangles overlap: a tinted, translucent or
// additive picture would show the overlap.
void Texture::SplitCells(std::vector<std::uint8_t>& p_cells, int p_nx, int p_ny, int p_cell,
                         int p_width, int p_height, std::vector<AlphaRect>& p_rects) {
    // Only large opaque parts pay for their own edges; bands of four cells keep the blended
    // pieces few and wide (measured on the game's backdrops).
    constexpr int MaxOpaqueRects = 16;
    // In cells, not texels: with the 16-texel cells SplitAlpha uses, 64 cells are for example a
    // 128 x 128 block.
    constexpr int MinOpaqueCells = 64;
    constexpr int Band = 4;
    auto at = [&](int x, int y) -> std::uint8_t& { return p_cells[size_t(y) * p_nx + x]; };
    auto texels = [&](int x0, int y0, int x1, int y1, bool opaque) {
        // Cells in the last column or row may reach past the picture, so ends are clipped: at
        // width 100, the seventh cell covers 96 to 100 and not 96 to 112.
        return AlphaRect{x0 * p_cell, y0 * p_cell, std::min(x1 * p_cell, p_width),
                         std::min(y1 * p_cell, p_height), opaque};
    };
    std::vector<int> heights(size_t(p_nx) + 1), stack;
    for (int round = 0; round < MaxOpaqueRects; ++round) {
        // The largest rectangle of opaque cells: the largest under each row's histogram.
        int bestArea = 0, bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
        // Started afresh each round, since the cells taken by the previous rectangle no longer
        // count as opaque.
        std::fill(heights.begin(), heights.end(), 0);
        for (int y = 0; y < p_ny; ++y) {
            for (int x = 0; x < p_nx; ++x)
                heights[size_t(x)] = at(x, y) == Opaque ? heights[size_t(x)] + 1 : 0;
            // A column of height 0 past the end forces every bar still on the stack to be popped
            // and measured.
            heights[size_t(p_nx)] = 0;
            stack.clear();
            for (int x = 0; x <= p_nx; ++x) {
                // The stack holds columns of rising height. A bar is popped when column x is no
                // taller, so it ends before x and starts after the next column left on the stack.
                // For heights 2, 3, 1: at x = 2 the 3 gives 3 * 1 = 3, then the 2 reaches back to
                // column 0 and gives 2 * 2 = 4, the best.
                while (!stack.empty() && heights[size_t(stack.back())] >= heights[size_t(x)]) {
                    const int h = heights[size_t(stack.back())];
                    stack.pop_back();
                    const int x0 = stack.empty() ? 0 : stack.back() + 1;
                    if (h * (x - x0) > bestArea) {
                        bestArea = h * (x - x0);
                        bx0 = x0;
                        bx1 = x;
                        // Row y is the bottom of the bar, and ends are exclusive: y = 5 with
                        // height 3 gives rows 3 to 5, stored as 3 and 6.
                        by0 = y - h + 1;
                        by1 = y + 1;
                    }
                }
                stack.push_back(x);
            }
        }
        // Opaque cells only get fewer, so once the best is too small no later round can do better.
        if (bestArea < MinOpaqueCells)
            break;
        for (int y = by0; y < by1; ++y)
            for (int x = bx0; x < bx1; ++x)
                at(x, y) = Taken;
        p_rects.push_back(texels(bx0, by0, bx1, by1, true));
    }
    for (int x0 = 0; x0 < p_nx; x0 += Band) {
        const int x1 = std::min(x0 + Band, p_nx);
        // The open rectangle of this band: columns lo to hi, both inclusive, from row top. A hi of
        // -1 means none is open, and close then adds nothing.
        int lo = p_nx, hi = -1, top = 0;
        auto close = [&](int p_y) {
            if (hi >= 0)
                p_rects.push_back(texels(lo, top, hi + 1, p_y, false));
            lo = p_nx;
            hi = -1;
        };
        for (int y = 0; y < p_ny; ++y) {
            int rowLo = p_nx, rowHi = -1;
            bool taken = false;
            for (int x = x0; x < x1; ++x) {
                taken = taken || at(x, y) == Taken;
                if (at(x, y) == Mixed || at(x, y) == Opaque) {
                    rowLo = std::min(rowLo, x);
                    rowHi = x;
                }
            }
            // A clear row ends the open rectangle, so the gap is not drawn. So does any taken cell
            // in the band, as a rectangle running across it would overlap an opaque one.
            if (rowHi < 0 || taken) {
                close(y);
                // Beside an opaque rectangle, the row's runs between its cells on their own.
                for (int x = x0; taken && x < x1;) {
                    if (at(x, y) != Mixed && at(x, y) != Opaque) {
                        ++x;
                        continue;
                    }
                    int end = x;
                    // A run extends to the next taken cell and then loses its clear tail. Mixed,
                    // Empty, Taken, Opaque gives two rectangles: column 0 alone and column 3
                    // alone. The trim always stops, because the run began at a cell with content.
                    while (end < x1 && at(end, y) != Taken)
                        ++end;
                    int last = end - 1;
                    while (at(last, y) != Mixed && at(last, y) != Opaque)
                        --last;
                    p_rects.push_back(texels(x, y, last + 1, y + 1, false));
                    x = end;
                }
                top = y + 1;
                continue;
            }
            if (hi < 0)
                top = y;
            // Widening applies to the rows already gathered too. That cannot overlap an opaque
            // rectangle, because no row of an open rectangle has a taken cell anywhere in the
            // band.
            lo = std::min(lo, rowLo);
            hi = std::max(hi, rowHi);
        }
        // The last rectangle reaches the bottom edge with no row after it to end it.
        close(p_ny);
    }
}

// Null means the picture should be drawn whole. An empty list is a different answer: every cell is
// clear and there is nothing to draw. The pointer refers to this texture's own list, so it must
// not outlive the texture.
const std::vector<Texture::AlphaRect>* Texture::alphaRects() const {
    if (_split < 0) {
        auto rects = _pixels ? SplitAlpha(_pixels) : std::nullopt;
        _split = rects ? 1 : 0;
        _alphaRects = rects ? std::move(*rects) : std::vector<AlphaRect>();
    }
    return _split == 1 ? &_alphaRects : nullptr;
}

std::optional<std::vector<Texture::AlphaRect>> Texture::SplitAlpha(const SDL_Surface* p_pixels) {
    // Cells of this many texels a side: small enough to follow a silhouette, large enough that
    // the extra triangles cost less than the fill they save.
    constexpr int Cell = 16;
    constexpr int MinArea = 64 * 64;
    const int width = p_pixels->w, height = p_pixels->h;
    if (width * height < MinArea)
        return std::nullopt;
    // Rounded up so that a partial cell at the right or bottom is covered: width 100 gives (100 +
    // 15) / 16 = 7 columns.
    const int nx = (width + Cell - 1) / Cell, ny = (height + Cell - 1) / Cell;
    std::vector<std::uint8_t> cells(size_t(nx) * ny);
    bool anyEmpty = false, anyOpaque = false, anyMixed = false;
    for (int cy = 0; cy < ny; ++cy)
        for (int cx = 0; cx < nx; ++cx) {
            // One texel more on each side: bilinear filtering reads it at the cell's edge.
            const int x0 = std::max(cx * Cell - 1, 0), x1 = std::min((cx + 1) * Cell + 1, width);
            const int y0 = std::max(cy * Cell - 1, 0), y1 = std::min((cy + 1) * Cell + 1, height);
            bool empty = true, opaque = true;
            // Stops as soon as the cell is neither clear nor opaque, since further texels cannot
            // change that it is mixed.
            for (int y = y0; y < y1 && (empty || opaque); ++y) {
                const auto* row = static_cast<const std::uint8_t*>(p_pixels->pixels) +
                                  static_cast<std::ptrdiff_t>(y) * p_pixels->pitch;
                for (int x = x0; x < x1; ++x) {
                    const std::uint8_t a = row[x * 4 + 3];
                    // Only alpha 0 counts as clear and only 255 as opaque; a single texel in
                    // between makes the cell mixed.
                    empty = empty && a == 0;
                    opaque = opaque && a == 255;
                }
            }
            const std::uint8_t kind = empty ? Empty : opaque ? Opaque : Mixed;
            anyEmpty = anyEmpty || empty;
            anyOpaque = anyOpaque || opaque;
            anyMixed = anyMixed || kind == Mixed;
            cells[size_t(cy) * nx + cx] = kind;
        }
    // All opaque is drawn whole without blending anyway; all mixed gains nothing.
    if (!anyEmpty && !(anyOpaque && anyMixed))
        return std::nullopt;
    std::vector<AlphaRect> rects;
    SplitCells(cells, nx, ny, Cell, width, height, rects);
    // Nothing dropped and nothing drawn unblended: the whole picture is as cheap.
    const bool anyOpaqueRect =
        std::any_of(rects.begin(), rects.end(), [](const AlphaRect& r) { return r.opaque; });
    if (!anyEmpty && !anyOpaqueRect)
        return std::nullopt;
    return rects;
}

std::uint32_t Texture::GetPixelRGBA(int p_x, int p_y) const {
    // Outside the picture, or without pixels in memory, the answer is 0, the same as a fully
    // transparent black texel.
    if (!_pixels || p_x < 0 || p_y < 0 || p_x >= _width || p_y >= _height)
        return 0;
    const auto* p = static_cast<const std::uint8_t*>(_pixels->pixels) +
                    static_cast<std::ptrdiff_t>(p_y) * _pixels->pitch +
                    static_cast<std::ptrdiff_t>(p_x) * 4;
    // Red ends up in the highest byte whatever the machine's byte order: 255, 128, 0, 255 becomes
    // 0xFF8000FF.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

void Texture::SetPixels(const std::uint8_t* p_rgba) {
    if (!_pixels || !p_rgba)
        return;
    // The input is tightly packed, width * 4 bytes a row, while the surface may pad its rows, so
    // one copy of the whole block would not do. The caller must supply width * height * 4 bytes.
    for (int y = 0; y < _height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(_pixels->pixels) +
                        static_cast<std::ptrdiff_t>(y) * _pixels->pitch,
                    p_rgba + static_cast<size_t>(y) * _width * 4, static_cast<size_t>(_width) * 4);
    // Everything derived from the old pixels is dropped: both alpha answers return to not worked
    // out, and the handles are released so that the next request uploads the new content.
    _opaque = -1;
    _split = -1;
    ReleaseHandles();
}

void Texture::ReleaseHandles() {
    // Loops over the addresses of the members, so that each is set to null as well as destroyed; a
    // stale pointer would otherwise be returned by Handle().
    for (SDL_Texture** handle : {&_texture, &_grey, &_white}) {
        if (*handle)
            SDL_DestroyTexture(*handle);
        *handle = nullptr;
    }
}

void Texture::ReleaseAllHandles() {
    // SDL textures belong to the renderer that made them, so they have to go before it is
    // destroyed. Pictures with pixels in memory upload again on their next use. An override of
    // ReleaseHandles must not create or destroy a Texture, as that would change the set during the
    // loop.
    for (Texture* texture : LiveTextures())
        texture->ReleaseHandles();
}

} // namespace Engine
