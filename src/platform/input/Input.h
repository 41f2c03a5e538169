#pragma once
// Pointer, touch and keyboard polling, the window's pause and quit signals, and scripted input.
//
// Screen points are pixels of the game area with the origin at the bottom left. Touches also move
// the mouse (SDL's touch-to-mouse events), so mouse button 0 is "the pointer" on every device.
//
// A script (--script FILE) is one action a line, at seconds of unscaled time since start:
//   <seconds> tap [x y]          a press and, one frame later, a release; x, y in reference pixels
//                                of a 1080 x 1920 screen from its top left (default: the centre)
//   <seconds> swipe x0 y0 x1 y1 [s]  a press at the first point, moves over s seconds (0.25 by
//                                default) and the release at the second point; reference pixels
//   <seconds> key NAME           a key press and, one frame later, its release (space, escape, p,
//                                f11, left, right, up, down, return, a..z, 0..9, f1..f12)
//   <seconds> screenshot FILE    saves the frame drawn at that time as PNG
//   <seconds> quit               ends the game as closing the window does
// Blank lines and lines starting with # are skipped. Each action takes a frame of its own, so
// actions due at the same time happen on consecutive frames, in file order. Scripted taps and keys
// go through the same event path as real ones.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math/Math.h"

union SDL_Event;

namespace Engine {

class RuntimeSystem;

enum class KeyCode {
    None,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// The key of a name (case-insensitive: "Space", "escape", "p", "F11", "left", "0"); None if
// unknown.
KeyCode KeyCodeFromName(const std::string& p_name);
std::string KeyCodeName(KeyCode p_key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    long long fingerId = 0;
    Vector2 position;      // screen point
    Vector2 deltaPosition; // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// A bad script line: names the file and the line.
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Input {
public:
    // Keyboard: held now, pressed this frame, released this frame.
    static bool GetKey(KeyCode p_key);
    static bool GetKeyDown(KeyCode p_key);
    static bool GetKeyUp(KeyCode p_key);
    static bool anyKey();
    static bool anyKeyDown();

    // Mouse buttons: 0 left (and touches), 1 right, 2 middle.
    static bool GetMouseButton(int p_button);
    static bool GetMouseButtonDown(int p_button);
    static bool GetMouseButtonUp(int p_button);
    static Vector2 mousePosition();
    // The pointer in the world of the main camera (z 0); the screen point when there is no camera.
    static Vector2 mouseWorldPosition();

    static int touchCount();
    static Touch GetTouch(int p_index);
    static const std::vector<Touch>& touches();

    // Starts a frame: forgets last frame's presses, reads the window's events, applies the script
    // actions due by p_seconds of unscaled time. True when the game should quit.
    static bool Poll(double p_seconds);
    // The same at Time::unscaledTime.
    static bool Poll();
    // Feeds one SDL event, as Poll does with the window's (tests inject events here).
    static void HandleEvent(const SDL_Event& p_event);

    // Reads a script; throws InputScriptError ("FILE:LINE: what is wrong") on a bad line or file.
    static void LoadScript(const std::string& p_path);
    // Parses script text (p_name is the file named in messages).
    static void LoadScriptText(const std::string& p_text, const std::string& p_name);
    static bool hasScript();
    // True once every line of the script has run.
    static bool scriptFinished();

    // Told when the game goes to the background (minimised, focus lost, mobile background) and
    // comes back. Without a handler the runtime's OnApplicationPause is called. A close sends
    // the pause before Poll answers quit.
    static void SetPauseHandler(std::function<void(bool)> p_handler);
    static bool paused();

    // Poll as a step of the runtime's frame (its input phase): quitting calls Application::Quit.
    static RuntimeSystem* system();

    // Back to nothing pressed, no script, not paused, no pause handler (tests).
    static void Reset();
};

} // namespace Engine
