#pragma once
// Pointer, touch and keyboard polling, the window's pause and quit signals, and a feed of
// synthetic input (the program's --script player) that goes through the same event path.
//
// Screen points are pixels of the game area with the origin at the bottom left. Touches also move
// the mouse (SDL's touch-to-mouse events), so mouse button 0 is "the pointer" on every device.
#include <functional>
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
// The SDL key code of a key (SDLK_UNKNOWN for None).
int KeyCodeToSDL(KeyCode p_key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    long long fingerId = 0;
    Vector2 position;      // screen point
    Vector2 deltaPosition; // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// Synthetic input: Poll calls Feed after the window's events, and the feed hands its events to
// Input::HandleEvent. Input::Reset resets the feed and forgets it.
class InputFeed {
public:
    virtual ~InputFeed() = default;
    virtual void Feed(double p_seconds) = 0;
    virtual void Reset() {}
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

    // The text typed this frame, UTF-8 (the window's text input events).
    static const std::string& inputString();

    static int touchCount();
    static Touch GetTouch(int p_index);
    static const std::vector<Touch>& touches();

    // Starts a frame: forgets last frame's presses, reads the window's events, then the feed's
    // input due by p_seconds of unscaled time. True when the game should quit.
    static bool Poll(double p_seconds);
    // The same at Time::unscaledTime.
    static bool Poll();
    // Feeds one SDL event, as Poll does with the window's (tests inject events here).
    static void HandleEvent(const SDL_Event& p_event);

    // The one feed of synthetic input (nullptr: none).
    static void SetFeed(InputFeed* p_feed);
    // Told of every event Input handles, the window's and the feed's alike (a replay records
    // them); empty: nobody.
    static void SetEventObserver(std::function<void(const SDL_Event&)> p_observer);

    // Told when the game goes to the background (minimised, focus lost, mobile background) and
    // comes back. Without a handler the runtime's OnApplicationPause is called. A close sends
    // the pause before Poll answers quit.
    static void SetPauseHandler(std::function<void(bool)> p_handler);
    static bool paused();

    // Poll as a step of the runtime's frame (its input phase): quitting calls Application::Quit.
    static RuntimeSystem* system();

    // Back to nothing pressed, no feed, not paused, no pause handler (tests).
    static void Reset();
};

} // namespace Engine
