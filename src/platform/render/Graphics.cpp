/*
 * Owns the window, the SDL renderer and the off-screen frame that the scene is drawn into, and
 * runs each frame from start to finish. Init creates them and lays out the frame; RenderFrame then
 * resets the counters, lets the cameras or a custom drawer and the overlays draw, writes requested
 * screenshots and shows the result. The state sits in one file-wide struct that the static methods
 * share. The black clear of the frame is put off until something needs it, so a camera that covers
 * everything can cancel it. Resources made with the renderer must be released before it, which
 * Shutdown does in order.
 */
#include "platform/render/Graphics.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

// Mesa's GL drivers keep allocations for the life of the process and are unloaded with the
// renderer, so the leak checker reports them without names. Sanitizer builds keep the drivers
// loaded and name them here; leaks of our own still show.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:kms_swrast_dri.so\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\n"
           "leak:libLLVM\nleak:libglapi.so\nleak:libGLdispatch.so\nleak:libEGL.so\nleak:libGL.so\n"
           "leak:libGLX.so\nleak:libGLESv2.so\nleak:libX11.so\n";
}

static void KeepGraphicsDriversLoaded() {
    static const char* const libraries[] = {"libEGL.so.1",
                                            "libEGL_mesa.so.0",
                                            "libGL.so.1",
                                            "libGLX_mesa.so.0",
                                            "libGLESv2.so.2",
                                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                            "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so"};
    // RTLD_NODELETE keeps a library mapped even after the renderer closes it. A library that is
    // not installed just fails to open, and the result is ignored.
    for (const char* library : libraries)
        dlopen(library, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
}
#else
static void KeepGraphicsDriversLoaded() {}
#endif

namespace Engine {

void DrawAllCameras();       // Camera.cpp
void ReleaseTextResources(); // Font.cpp

namespace {

// Shared by the static methods of Graphics. A null renderer means that drawing is not started, and
// most entry points return early on it.
struct State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool headless = false;
    bool fullscreen = false;
    // Width over height of the frame asked for in Init; resizing the window does not change it.
    float aspect = 9.f / 16.f;
    int outputWidth = 0, outputHeight = 0; // renderer output in pixels
    SDL_Rect letterbox{0, 0, 0, 0};        // the frame inside the output
    Rect gameArea{0, 0, 0, 0};             // the game area inside the frame, from the bottom left
    std::shared_ptr<RenderTexture> frame;
    // Paths waiting for the end of the frame, when the picture is complete.
    std::vector<std::string> pendingScreenshots;
    int failedScreenshots = 0; // asked during play and not written
    // When set, draws the scene in place of the cameras.
    std::function<void()> drawer;
    // The first counts up during a frame; EndFrame copies it to the second, so readers see the
    // total of a finished frame.
    int drawCalls = 0, lastDrawCalls = 0;
    bool countFill = false;
    double fill = 0, lastFill = 0; // pixels
    // Set by BeginFrame while the frame still holds the previous picture; unset by the clear or by
    // SkipFrameClear.
    bool frameClearPending = false;
    std::string rendererName;
    // glFinish of the renderer's context, when it draws through OpenGL.
    void (*finish)() = nullptr; // the C calling convention on every platform we ship
};

State g;

class DrawingSystem final : public RuntimeSystem {
public:
    DrawingSystem() : RuntimeSystem(SystemOrder::Drawing) {}
    void Render() override { Graphics::RenderFrame(); }
};

void UpdateLayout() {
    if (!g.renderer)
        return;
    // Measured in output pixels, not window points, so the frame is as sharp as a HiDPI screen
    // allows.
    SDL_GetRendererOutputSize(g.renderer, &g.outputWidth, &g.outputHeight);
    // The frame fills the window; the game area is cut from it.
    int w = std::max(g.outputWidth, 1), h = std::max(g.outputHeight, 1);
    g.letterbox = {0, 0, w, h};
    float areaWidth = float(w);
    // Only a window wider than the limit is cut; a narrower one gives its whole width to the game
    // area.
    if (float(w) / float(h) > Graphics::MaxGameAspect)
        areaWidth = std::round(float(h) * Graphics::MaxGameAspect);
    // Centred, on a whole pixel: a 608 wide area in a 1920 wide output starts at (1920 - 608) / 2
    // = 656.
    g.gameArea = {std::floor((float(w) - areaWidth) / 2.f), 0.f, areaWidth, float(h)};
    // The target is replaced only when the size changes. Pointers taken from Graphics::frame()
    // before that must not be used afterwards.
    if (!g.frame || g.frame->width() != w || g.frame->height() != h) {
        g.frame = RenderTexture::Create(w, h);
        g.frame->name = "frame";
    }
}

// Window points per output pixel differ on HiDPI screens.
void WindowScale(float& p_x, float& p_y) {
    int ww = 0, wh = 0;
    if (g.window)
        SDL_GetWindowSize(g.window, &ww, &wh);
    // An output 1080 pixels wide in a window of 540 points gives 2. Without a window, or with an
    // empty one, the scale is 1.
    p_x = ww > 0 ? float(g.outputWidth) / float(ww) : 1.f;
    p_y = wh > 0 ? float(g.outputHeight) / float(wh) : 1.f;
}

// Without a GPU the GL driver (llvmpipe) draws on threads of its own, one a core by default. Most
// of them wait most of the frame, and waking and joining them costs CPU: a headless run draws on
// the game's thread alone (no frame rate to keep, the least CPU), a window gets one thread for
// every 540x960 frame's worth of pixels that the largest game area on the desktop can have, so it
// keeps 60 frames a second. A value the user set is left alone; GPU drivers ignore it.
void ChooseRasterThreads(bool p_headless) {
    constexpr const char* Variable = "LP_NUM_THREADS";
    if (std::getenv(Variable))
        return;
    int threads = 0;
    if (!p_headless) {
        SDL_DisplayMode desktop{};
        // Used as it is when the desktop's size cannot be read, and otherwise as the lower bound.
        double pixels = double(Graphics::DefaultWidth) * Graphics::DefaultHeight;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            double w = desktop.w, h = desktop.h;
            // Fits the largest rectangle of the frame's aspect into the desktop. For a 540x960
            // frame on 3840x2160 that is 1215x2160, or 2624400 pixels; divided by 518400 this is
            // 5.06, so six threads if there are as many cores.
            if (w / h > g.aspect)
                w = h * g.aspect;
            else
                h = w / g.aspect;
            pixels = std::max(pixels, w * h);
        }
        const double frame = double(Graphics::DefaultWidth) * Graphics::DefaultHeight;
        // At least two threads even on a single core; the inner max also keeps clamp's upper bound
        // from falling below its lower one.
        threads = std::clamp(int(std::ceil(pixels / frame)), 2, std::max(2, SDL_GetCPUCount()));
    }
    // Has to happen before the renderer is created, because the driver reads the variable when it
    // starts.
    setenv(Variable, std::to_string(threads).c_str(), 0);
}

} // namespace

bool Graphics::Init(bool p_headless, int p_width, int p_height) {
    // A repeated call starts afresh, and it does so before the size is checked, so a refused size
    // also leaves drawing stopped.
    if (g.renderer)
        Shutdown();
    if (p_width <= 0 || p_height <= 0) {
        Log::Error("The frame size must be positive, not " + std::to_string(p_width) + "x" +
                   std::to_string(p_height));
        return false;
    }
    g.headless = p_headless;
    g.aspect = float(p_width) / float(p_height);
    KeepGraphicsDriversLoaded();
    // The override priority makes this win over a video driver chosen in the environment, so a
    // headless run needs no display.
    if (p_headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Cannot start the video system: ") + SDL_GetError());
        return false;
    }
    // Comes after the video system has started, since it asks for the desktop's size, and before
    // the window and renderer exist.
    ChooseRasterThreads(p_headless);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= p_headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    g.window = SDL_CreateWindow("Tavvik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, p_width,
                                p_height, flags);
    if (!g.window) {
        Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (!p_headless)
        SDL_SetWindowMinimumSize(g.window, 90, 160);
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    // Only a shown window waits for the screen's refresh; a headless run goes as fast as it can
    // draw.
    if (!p_headless)
        rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    g.renderer = SDL_CreateRenderer(g.window, -1, rendererFlags);
    if (!g.renderer) {
        Log::Warning(std::string("No accelerated renderer (") + SDL_GetError() +
                     "); drawing in software");
        // The software renderer must support target textures too, because the scene is drawn into
        // one rather than into the window.
        g.renderer =
            SDL_CreateRenderer(g.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!g.renderer) {
        Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(g.window);
        g.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(g.renderer, &info) == 0)
        g.rendererName = info.name;
    // Tests the start of the name, so "opengl", "opengles" and "opengles2" all match. For other
    // renderers finish stays null and callers skip it.
    if (g.rendererName.rfind("opengl", 0) == 0)
        g.finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    IMG_Init(IMG_INIT_PNG);
    // A failure here is only a warning: the game runs on without text.
    if (!TTF_WasInit() && TTF_Init() != 0)
        Log::Warning(std::string("No text drawing: ") + TTF_GetError());
    // Needs the renderer, and creates the frame that the next line clears; a new target texture
    // has undefined content until then.
    UpdateLayout();
    g.frame->Clear(Color::black());
    return true;
}

// Draws tiny pictures into a throwaway 8x8 target with the combinations of blending, scaling and
// clipping that drawing uses, so the driver prepares its pipelines now rather than in the middle
// of play. The render target that was set before is put back.
void Graphics::WarmUp() {
    if (!g.renderer)
        return;
    auto target = RenderTexture::Create(8, 8);
    SDL_Texture* handle = target->Handle();
    if (!handle)
        return;
    const std::uint8_t pixels[16] = {255, 0, 0,   255, 0,   255, 0,   128,
                                     0,   0, 255, 0,   255, 255, 255, 255};
    SDL_Texture* picture =
        SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 2, 2);
    if (!picture)
        return;
    // The last argument is the length of a row in bytes: two pixels of four bytes.
    SDL_UpdateTexture(picture, nullptr, pixels, 8);
    SDL_Texture* previous = SDL_GetRenderTarget(g.renderer);
    SDL_SetRenderTarget(g.renderer, handle);
    // The source is added as it is and the target is scaled by one minus the source's alpha: 0.25
    // at alpha 0.5 over 0.8 gives 0.25 + 0.8 x 0.5 = 0.65.
    const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    const SDL_BlendMode modes[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD,
                                   SDL_BLENDMODE_MUL, premultiplied};
    const SDL_Vertex quad[4] = {{{0, 0}, {255, 255, 255, 200}, {0, 0}},
                                {{8, 0}, {255, 255, 255, 200}, {1, 0}},
                                {{8, 8}, {255, 255, 255, 200}, {1, 1}},
                                {{0, 8}, {255, 255, 255, 200}, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    const SDL_Rect clip{0, 0, 8, 8};
    // Cameras clear with a filled rectangle, pictures are copied and tinted, flat colour is
    // drawn without a picture, and drawing is clipped to the view: each of those is a pipeline
    // of its own.
    SDL_SetRenderDrawBlendMode(g.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(g.renderer, 10, 20, 30, 255);
    SDL_RenderClear(g.renderer);
    SDL_RenderFillRect(g.renderer, &clip);
    // For each clip state there are 5 flat draws and, for 2 scale modes and 5 blend modes, a
    // geometry call and a copy: 25 draws, 50 in all.
    for (bool clipped : {false, true}) {
        SDL_RenderSetClipRect(g.renderer, clipped ? &clip : nullptr);
        for (SDL_BlendMode mode : modes) { // flat colour, drawn without a picture
            SDL_SetRenderDrawBlendMode(g.renderer, mode);
            SDL_RenderGeometry(g.renderer, nullptr, quad, 4, indices, 6);
        }
        for (SDL_ScaleMode scale : {SDL_ScaleModeNearest, SDL_ScaleModeLinear}) {
            SDL_SetTextureScaleMode(picture, scale);
            for (SDL_BlendMode mode : modes) {
                SDL_SetTextureBlendMode(picture, mode);
                SDL_RenderGeometry(g.renderer, picture, quad, 4, indices, 6);
                // The copy runs with a colour and alpha other than neutral, so the tinted path is
                // taken; both are reset right after.
                SDL_SetTextureColorMod(picture, 128, 128, 128);
                SDL_SetTextureAlphaMod(picture, 128);
                SDL_RenderCopy(g.renderer, picture, nullptr, &clip);
                SDL_SetTextureColorMod(picture, 255, 255, 255);
                SDL_SetTextureAlphaMod(picture, 255);
            }
        }
    }
    SDL_RenderSetClipRect(g.renderer, nullptr);
    SDL_SetRenderTarget(g.renderer, previous);
    // SDL queues draw calls, so the queue is sent first; finish then waits for the driver, so that
    // the work is paid for here and not in the first real frame.
    SDL_RenderFlush(g.renderer);
    if (g.finish)
        g.finish();
    SDL_DestroyTexture(picture);
}

// Fonts, temporary targets, texture handles and the frame go first because they depend on the
// renderer, which goes before its window. Does no harm when nothing was started. The scene drawer,
// the overlays and the count of failed screenshots stay for a later Init.
void Graphics::Shutdown() {
    ReleaseTextResources();
    RenderTexture::ClearTemporaries();
    Texture::ReleaseAllHandles();
    g.frame.reset();
    g.pendingScreenshots.clear();
    if (g.renderer)
        SDL_DestroyRenderer(g.renderer);
    if (g.window)
        SDL_DestroyWindow(g.window);
    // The pointers still hold their old values here and only tell whether Init got that far; they
    // are set to null below.
    if (g.renderer || g.window)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g.renderer = nullptr;
    g.window = nullptr;
    g.finish = nullptr;
    g.fullscreen = false;
    g.headless = false;
    g.letterbox = {0, 0, 0, 0};
    g.outputWidth = g.outputHeight = 0;
}

bool Graphics::initialized() {
    return g.renderer != nullptr;
}
bool Graphics::headless() {
    return g.headless;
}
SDL_Renderer* Graphics::renderer() {
    return g.renderer;
}
SDL_Window* Graphics::window() {
    return g.window;
}
std::string Graphics::rendererName() {
    return g.rendererName;
}
RenderTexture* Graphics::frame() {
    return g.frame.get();
}
// Before Init and after Shutdown the default size is reported, so layout code can run without a
// renderer.
int Graphics::width() {
    return g.frame ? g.frame->width() : DefaultWidth;
}
int Graphics::height() {
    return g.frame ? g.frame->height() : DefaultHeight;
}
Rect Graphics::gameArea() {
    if (!g.frame)
        return {0, 0, float(DefaultWidth), float(DefaultHeight)};
    return g.gameArea;
}

// Maps a point on a 1080x1920 layout with y down to the game area with y up. With an area 608x1080
// at x 656, (540, 480) becomes (656 + 304, 0.75 x 1080) = (960, 810).
Vector2 Graphics::ReferenceToScreen(Vector2 p_reference) {
    const Rect area = gameArea();
    return {area.x + p_reference.x / 1080.f * area.width,
            area.y + (1.f - p_reference.y / 1920.f) * area.height};
}

int Graphics::lastDrawCalls() {
    return g.lastDrawCalls;
}
void Graphics::AddDrawCalls(int p_calls) {
    g.drawCalls += p_calls;
}
void Graphics::SetCountingFill(bool p_count) {
    g.countFill = p_count;
}
bool Graphics::countingFill() {
    return g.countFill;
}
// Callers test countingFill themselves, as Blit does; nothing is filtered here.
void Graphics::AddFill(double p_pixels) {
    g.fill += p_pixels;
}
// Given in screens rather than pixels: 1036800 pixels filled on a 540x960 frame give 2.
double Graphics::lastFill() {
    const double screen = double(width()) * double(height());
    return screen > 0 ? g.lastFill / screen : 0.0;
}

// Whoever draws into the frame without covering all of it calls this first. The clear happens at
// most once a frame, so a second call does not wipe what was drawn since.
void Graphics::ClearFrameIfPending() {
    if (!g.frameClearPending)
        return;
    g.frameClearPending = false;
    if (g.frame)
        g.frame->Clear(Color::black());
}
// For a caller that is about to replace every pixel of the frame; any pixel it leaves out would
// still show the previous picture.
void Graphics::SkipFrameClear() {
    g.frameClearPending = false;
}

// An empty function hands the drawing back to the cameras.
void Graphics::SetSceneDrawer(std::function<void()> p_drawer) {
    g.drawer = std::move(p_drawer);
}

void Graphics::BeginFrame() {
    g.drawCalls = 0;
    g.fill = 0;
    // Only notes that a clear is due; the first one to draw decides whether it is needed.
    g.frameClearPending = g.frame != nullptr;
}

// Function-local so overlays can be added from static initialisers of other files.
static std::vector<std::function<void()>>& Overlays() {
    static std::vector<std::function<void()>> overlays;
    return overlays;
}

// Overlays are drawn every frame in the order they were added, and they stay through Shutdown, so
// whatever the function captures must live as long.
void Graphics::AddOverlay(std::function<void()> p_draw) {
    Overlays().push_back(std::move(p_draw));
}

void Graphics::DrawCameras() {
    if (!g.renderer)
        return;
    if (g.drawer) {
        // A custom drawer is not expected to deal with the pending clear, so it gets a black
        // frame; cameras are left to settle it themselves.
        ClearFrameIfPending();
        g.drawer();
    } else {
        DrawAllCameras();
    }
    ClearFrameIfPending(); // no camera drew into the frame
    // Runs after the clear has been settled, so overlays land on top of the scene and are not
    // wiped.
    for (const auto& overlay : Overlays())
        overlay();
}

void Graphics::EndFrame() {
    // Covers a frame that was begun and ended with nothing drawn in between, which would otherwise
    // show the old picture.
    ClearFrameIfPending();
    g.lastDrawCalls = g.drawCalls;
    g.lastFill = g.fill;
    if (!g.renderer || !g.frame)
        return;
    // Taken before the frame is shown, with overlays included. The list is emptied whether or not
    // writing worked, so a failed path is counted and logged but not tried again.
    for (const auto& path : g.pendingScreenshots)
        if (!SaveScreenshot(path)) {
            ++g.failedScreenshots;
            Log::Error("could not write the screenshot " + path);
        }
    g.pendingScreenshots.clear();
    if (g.headless) {
        // Nobody looks at an offscreen window, but the frame ends as a shown one does: its drawing
        // is finished here, so the driver never queues frame after frame (memory stays flat) and
        // a frame's cost is paid in the frame that drew it.
        SDL_RenderFlush(g.renderer);
        if (g.finish)
            g.finish();
        return;
    }
    // A null target means the window itself; until here drawing went to off-screen targets.
    SDL_SetRenderTarget(g.renderer, nullptr);
    SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g.renderer);
    SDL_Texture* handle = g.frame->Handle();
    // Translucent drawing can leave alpha below 1 in the frame, and blending would then darken it
    // against the black window. The usual mode is put back after the copy because it is stored in
    // the texture.
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(g.renderer, handle, nullptr, &g.letterbox);
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_RenderPresent(g.renderer);
}

void Graphics::RenderFrame() {
    if (!g.renderer)
        return;
    BeginFrame();
    DrawCameras();
    EndFrame();
}

// Fills p_rgba with four bytes a pixel. When drawing is not started it returns false and leaves
// the outputs alone.
bool Graphics::ReadFrame(std::vector<std::uint8_t>& p_rgba, int& p_width, int& p_height) {
    if (!g.frame || !g.renderer) {
        Log::Error("No frame to read: drawing is not started");
        return false;
    }
    p_width = g.frame->width();
    p_height = g.frame->height();
    return g.frame->ReadPixels(p_rgba);
}

bool Graphics::SaveScreenshot(const std::string& p_path) {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    if (!ReadFrame(pixels, w, h))
        return false;
    // The frame is opaque; clear alpha left by translucent drawing must not show in the file.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return SavePNG(p_path, w, h, pixels);
}

int Graphics::FailedScreenshots() {
    return g.failedScreenshots;
}

// Nothing is written yet: the file appears when the current or next frame ends, and a failure
// shows up in FailedScreenshots.
void Graphics::RequestScreenshot(const std::string& p_path) {
    g.pendingScreenshots.push_back(p_path);
}

RuntimeSystem* Graphics::system() {
    static DrawingSystem system;
    return &system;
}

// Copies the source, multiplied by the tint, over the destination or a part of it, without
// blending: the pixels there are replaced, alpha included. The rectangle is in target pixels from
// the top left. The destination remains the render target afterwards, so later drawing has to set
// its own.
void Graphics::Blit(Texture& p_source, RenderTexture& p_destination, Color p_tint,
                    const Rect* p_pixelRect) {
    if (!g.renderer)
        return;
    SDL_Texture* from = p_source.Handle();
    SDL_Texture* to = p_destination.Handle();
    if (!from || !to)
        return;
    // A clear still pending would otherwise run later and wipe this copy.
    if (&p_destination == g.frame.get())
        ClearFrameIfPending();
    SDL_SetRenderTarget(g.renderer, to);
    SDL_Rect area{0, 0, p_destination.width(), p_destination.height()};
    // Edges are rounded to whole pixels; without a rectangle the whole destination is covered.
    if (p_pixelRect)
        area = {int(std::lround(p_pixelRect->x)), int(std::lround(p_pixelRect->y)),
                int(std::lround(p_pixelRect->width)), int(std::lround(p_pixelRect->height))};
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(from, Color::ToByte(p_tint.r), Color::ToByte(p_tint.g),
                           Color::ToByte(p_tint.b));
    SDL_SetTextureAlphaMod(from, Color::ToByte(p_tint.a));
    SDL_RenderCopy(g.renderer, from, nullptr, &area);
    if (g.countFill)
        g.fill += double(area.w) * double(area.h);
    // Tint and blend mode are stored in the texture, so they are reset to keep this copy from
    // colouring later uses of it.
    SDL_SetTextureColorMod(from, 255, 255, 255);
    SDL_SetTextureAlphaMod(from, 255);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_BLEND);
}

void Graphics::ToggleFullscreen() {
    if (!g.window || g.headless)
        return;
    g.fullscreen = !g.fullscreen;
    if (SDL_SetWindowFullscreen(g.window, g.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Cannot switch full screen: ") + SDL_GetError());
        // The flag was flipped before the switch was tried, so a failure flips it back to match
        // the window.
        g.fullscreen = !g.fullscreen;
    }
    // Lays out the frame again at once, so the next one drawn already has the new size.
    HandleResize();
}

bool Graphics::fullscreen() {
    return g.fullscreen;
}

void Graphics::HandleResize() {
    UpdateLayout();
}

// Window points have y down from the top, screen pixels y up from the bottom. With a 540x960
// window on a 1080x1920 output, (100, 200) scales to (200, 400) and becomes (200, 1520).
Vector2 Graphics::WindowToScreen(Vector2 p_window) {
    float sx, sy;
    WindowScale(sx, sy);
    float px = p_window.x * sx - float(g.letterbox.x);
    float py = p_window.y * sy - float(g.letterbox.y);
    return {px, float(height()) - py};
}

// The inverse of WindowToScreen, with the steps undone in reverse order: (200, 1520) becomes (200,
// 400) and then (100, 200).
Vector2 Graphics::ScreenToWindow(Vector2 p_screen) {
    float sx, sy;
    WindowScale(sx, sy);
    float px = p_screen.x + float(g.letterbox.x);
    float py = (float(height()) - p_screen.y) + float(g.letterbox.y);
    return {px / sx, py / sy};
}

} // namespace Engine
