#pragma once
// The window and the frame. The game is drawn into one picture the size of the window (in real
// pixels, so HiDPI screens stay sharp). Play happens in the game area: the whole frame on a phone
// or a tablet, and in a window wider than a tablet a centred portrait rectangle, with the scenery
// drawn on both sides of it. Headless runs draw the same picture offscreen, laid out the same way
// (SDL's offscreen video driver: OpenGL through EGL, no X server).
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

struct SDL_Renderer;
struct SDL_Window;

namespace Engine {

class RenderTexture;
class RuntimeSystem;
class Texture;

class Graphics {
public:
    static constexpr int DefaultWidth = 540;
    static constexpr int DefaultHeight = 960;

    // Opens the window (or the offscreen surface) and the renderer. p_width x p_height is the
    // window's size in points, or the exact frame size when headless; its aspect is kept when
    // the window is resized. False (with a log line) when no renderer can be had.
    static bool Init(bool p_headless, int p_width = DefaultWidth, int p_height = DefaultHeight);
    static void Shutdown();
    // Draws once, off the frame, with every blend mode and filter the renderer uses, and waits
    // for it: a GL driver that builds its shaders on first use (llvmpipe) builds them now, at
    // load, instead of in the first frame that flashes, glows or blurs.
    static void WarmUp();
    static bool initialized();
    static bool headless();
    static SDL_Renderer* renderer();
    static SDL_Window* window();
    static std::string rendererName();

    // One frame: clears the frame, draws every camera in depth order, saves the screenshots asked
    // for during the frame, then presents (windowed only; vsync paces it).
    static void RenderFrame();
    // The pieces of RenderFrame, for tests that draw by hand.
    static void BeginFrame();
    static void DrawCameras();
    static void EndFrame();

    // The last frame drawn, as PNG. False (and a log line) on failure.
    static bool SaveScreenshot(const std::string& p_path);
    // The last frame drawn, RGBA rows from the top.
    static bool ReadFrame(std::vector<std::uint8_t>& p_rgba, int& p_width, int& p_height);
    // Saved at the end of the current frame, after drawing.
    static void RequestScreenshot(const std::string& p_path);
    // How many screenshots asked with RequestScreenshot could not be written.
    static int FailedScreenshots();
    // The game area's picture cameras draw into when they have no target texture.
    static RenderTexture* frame();

    // Frame size in pixels.
    static int width();
    static int height();
    // The game area inside the frame, in pixels from the frame's bottom left: the whole frame
    // unless the frame is wider than MaxGameAspect, then the widest such rectangle, centred.
    static Rect gameArea();
    // A point of the 1080 x 1920 reference screen (from the top left) in frame pixels (from the
    // bottom left), inside the game area.
    static Vector2 ReferenceToScreen(Vector2 p_reference);
    // Width over height of the widest game area (a tablet held upright).
    static constexpr float MaxGameAspect = 3.f / 4.f;

    static void ToggleFullscreen();
    static bool fullscreen();
    // Call when the window's size changed (Input does, from SDL's window events).
    static void HandleResize();

    // Window points (SDL mouse coordinates) to game pixels with the origin at the bottom left,
    // and back.
    static Vector2 WindowToScreen(Vector2 p_window);
    static Vector2 ScreenToWindow(Vector2 p_screen);

    // Copies a picture into a render texture (all of it, or p_pixelRect of it, origin top left),
    // replacing what was there, multiplied by p_tint. For image effects and snapshots.
    static void Blit(Texture& p_source, RenderTexture& p_destination, Color p_tint = Color::white(),
                     const Rect* p_pixelRect = nullptr);

    // Replaces what DrawCameras draws (tests of the low-level renderer); nullptr draws cameras.
    static void SetSceneDrawer(std::function<void()> p_drawer);
    // Screen-space drawing over the cameras' picture (the user interface): overlays run after the
    // cameras, in the order added, and set their own render target.
    static void AddOverlay(std::function<void()> p_draw);

    // RenderFrame as the drawing step of the runtime's frame (after LateUpdate).
    static RuntimeSystem* system();

    // Draw calls of the last frame (benchmarks).
    static int lastDrawCalls();
    static void AddDrawCalls(int p_calls);

    // Fill: the pixels that clears and drawing covered, counted while counting is on (benchmarks;
    // it costs a little per draw). lastFill is the last frame's, in screens (frame areas).
    static void SetCountingFill(bool p_count);
    static bool countingFill();
    static void AddFill(double p_pixels);
    static double lastFill();

    // The frame starts black. That clear waits for the first drawing into the frame: a camera
    // that replaces all of it (clearing it, or under an opaque sky) calls SkipFrameClear, any
    // other drawing ClearFrameIfPending first.
    static void ClearFrameIfPending();
    static void SkipFrameClear();
};

// The game area as game code asks for it.
struct Screen {
    static int width() { return static_cast<int>(std::lround(Graphics::gameArea().width)); }
    static int height() { return static_cast<int>(std::lround(Graphics::gameArea().height)); }
    // The part of the game area clear of a phone's cut-outs, in pixels from the bottom left: the
    // whole area unless SetSafeAreaInsets simulates a cut-out (defined in UIScreen.cpp).
    static Rect safeArea();
    // Simulated cut-outs in reference pixels of a 1080 x 1920 screen (--safe-area T,B,L,R).
    static void SetSafeAreaInsets(float p_top, float p_bottom, float p_left, float p_right);
};

} // namespace Engine
