/*
 * Turns SDL events into input state that the game can query for the length of one frame. Poll
 * clears the one-frame marks, drains SDL's queue and then runs the feed; both sources pass through
 * HandleEvent, which updates the single State g. The Input getters only read g, so answers hold
 * until the next Poll or injected event. Pause and quit requests gather in the same state, and
 * InputSystem passes a quit on to Application at the start of a frame.
 */
#include "platform/input/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SessionReset.h"
#include "platform/runtime/Time.h"

namespace Engine {

namespace {

constexpr int KeyCount = static_cast<int>(KeyCode::Count);
constexpr int ButtonCount = 3;

// Everything Input remembers between calls. The held arrays last until a release arrives, while
// down, up and text cover one frame and are cleared by NewFrame. The key arrays are indexed by
// KeyCode value, the button arrays by the 0 to 2 of ButtonIndex.
struct State {
    std::array<bool, KeyCount> held{}, down{}, up{};
    std::array<bool, ButtonCount> buttonHeld{}, buttonDown{}, buttonUp{};
    Vector2 mouse{0, 0};
    std::vector<Touch> touches;
    std::string text; // typed this frame (UTF-8)
    bool quit = false;
    // Pause: any of these sends the game to the background.
    bool minimized = false, unfocused = false, background = false, paused = false;
    std::function<void(bool)> pauseHandler;
    // Not owned: Input never deletes the feed, so it must outlive its use here, until SetFeed
    // replaces it or Reset drops it.
    InputFeed* feed = nullptr;
    std::function<void(const SDL_Event&)> observer;
};

State g;

std::string Lower(std::string p_text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of UTF-8 text can be where char is signed.
    std::transform(p_text.begin(), p_text.end(), p_text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return p_text;
}

struct KeyName {
    KeyCode key;
    const char* name;
    SDL_Keycode sdl;
};

// The one table behind key names and SDL codes, built on the first call. A key without a row here
// cannot be reached from an SDL event.
const std::vector<KeyName>& KeyTable() {
    static const std::vector<KeyName> table = [] {
        std::vector<KeyName> t = {
            {KeyCode::Space, "Space", SDLK_SPACE},
            {KeyCode::Return, "Return", SDLK_RETURN},
            {KeyCode::Escape, "Escape", SDLK_ESCAPE},
            {KeyCode::Backspace, "Backspace", SDLK_BACKSPACE},
            {KeyCode::Tab, "Tab", SDLK_TAB},
            {KeyCode::Delete, "Delete", SDLK_DELETE},
            {KeyCode::LeftArrow, "LeftArrow", SDLK_LEFT},
            {KeyCode::RightArrow, "RightArrow", SDLK_RIGHT},
            {KeyCode::UpArrow, "UpArrow", SDLK_UP},
            {KeyCode::DownArrow, "DownArrow", SDLK_DOWN},
            {KeyCode::LeftShift, "LeftShift", SDLK_LSHIFT},
            {KeyCode::RightShift, "RightShift", SDLK_RSHIFT},
            {KeyCode::LeftControl, "LeftControl", SDLK_LCTRL},
            {KeyCode::RightControl, "RightControl", SDLK_RCTRL},
            {KeyCode::LeftAlt, "LeftAlt", SDLK_LALT},
            {KeyCode::RightAlt, "RightAlt", SDLK_RALT},
        };
        static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                        "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                        "S", "T", "U", "V", "W", "X", "Y", "Z"};
        // Counts through both enumerations in step, so A to Z must stay consecutive in KeyCode: i
        // = 2 pairs KeyCode::C with "C" and SDLK_c. The digit and function key loops rely on the
        // same for Alpha0 to Alpha9 and F1 to F12.
        for (int i = 0; i < 26; ++i)
            t.push_back({static_cast<KeyCode>(int(KeyCode::A) + i), letters[i], SDLK_a + i});
        static const char* digits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                       "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
        for (int i = 0; i < 10; ++i)
            t.push_back({static_cast<KeyCode>(int(KeyCode::Alpha0) + i), digits[i], SDLK_0 + i});
        static const char* functions[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                          "F7", "F8", "F9", "F10", "F11", "F12"};
        for (int i = 0; i < 12; ++i)
            t.push_back({static_cast<KeyCode>(int(KeyCode::F1) + i), functions[i], SDLK_F1 + i});
        return t;
    }();
    return table;
}

// Two SDL keys fold into keys that already have a row, so they are tested before the table. The
// way back through ToSDL is therefore not symmetric: Return gives SDLK_RETURN, never the keypad's
// Enter.
KeyCode FromSDL(SDL_Keycode p_key) {
    if (p_key == SDLK_AC_BACK)
        return KeyCode::Escape; // the phone's back key
    if (p_key == SDLK_KP_ENTER)
        return KeyCode::Return;
    for (const auto& entry : KeyTable())
        if (entry.sdl == p_key)
            return entry.key;
    return KeyCode::None;
}

SDL_Keycode ToSDL(KeyCode p_key) {
    for (const auto& entry : KeyTable())
        if (entry.key == p_key)
            return entry.sdl;
    return SDLK_UNKNOWN;
}

// Array slot of a key, or -1 for None (0), Count and anything outside the enumeration. Callers
// must test the sign before indexing.
int Index(KeyCode p_key) {
    int i = static_cast<int>(p_key);
    return i > 0 && i < KeyCount ? i : -1;
}

// Derives the pause from its three causes and reports changes only. A window that is both
// minimised and unfocused stays paused when just one flag clears, and a second cause arriving
// during a pause sends no second message.
void SetPaused() {
    bool paused = g.minimized || g.unfocused || g.background;
    if (paused == g.paused)
        return;
    // Stored before the handler runs, so a handler that asks Input::paused() gets the new value.
    g.paused = paused;
    Application::isFocused = !paused;
    if (g.pauseHandler)
        g.pauseHandler(paused);
    else if (Runtime::Exists())
        Runtime::Get().SendApplicationPause(paused);
}

void RequestQuit() {
    // The game saves on pause; a close must give it that chance first.
    if (!g.paused) {
        // With no pause active all three causes are false, so raising this one makes SetPaused see
        // a change and send the message. When already paused, the message has gone out and is not
        // repeated.
        g.background = true;
        SetPaused();
    }
    // Stays set until Reset, so each later Poll answers true as well.
    g.quit = true;
}

// Ends the marks of the last frame but leaves held keys, held buttons and the mouse position
// alone. It must run before new events are read, or it would wipe them.
void NewFrame() {
    g.text.clear();
    g.down.fill(false);
    g.up.fill(false);
    g.buttonDown.fill(false);
    g.buttonUp.fill(false);
    // An ended touch stays in the list for the frame in which it ended, so the game can see the
    // Ended phase; it is removed here, one frame later.
    g.touches.erase(std::remove_if(g.touches.begin(), g.touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended ||
                                              t.phase == TouchPhase::Canceled;
                                   }),
                    g.touches.end());
    // A finger that sends no event this frame keeps these values, since SDL reports changes only.
    for (auto& touch : g.touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {0, 0};
    }
}

// SDL gives finger positions as fractions of the window, so they are scaled to window pixels
// first: 0.5 across a window 800 wide is 400. Without a window the default size stands in.
Vector2 FingerToScreen(float p_x, float p_y) {
    int w = Graphics::DefaultWidth, h = Graphics::DefaultHeight;
    if (Graphics::window())
        SDL_GetWindowSize(Graphics::window(), &w, &h);
    return Graphics::WindowToScreen({p_x * static_cast<float>(w), p_y * static_cast<float>(h)});
}

// Marks down and up on a change of the held state only, so the repeated key-down events of a held
// key do not count as new presses. A press and release within one frame set both marks and leave
// held false, so a quick tap is seen by GetKeyDown though GetKey misses it.
void SetKey(KeyCode p_key, bool p_pressed) {
    int i = Index(p_key);
    if (i < 0)
        return;
    if (p_pressed && !g.held[i])
        g.down[i] = true;
    if (!p_pressed && g.held[i])
        g.up[i] = true;
    g.held[i] = p_pressed;
}

void SetButton(int p_button, bool p_pressed) {
    if (p_button < 0 || p_button >= ButtonCount)
        return;
    if (p_pressed && !g.buttonHeld[p_button])
        g.buttonDown[p_button] = true;
    if (!p_pressed && g.buttonHeld[p_button])
        g.buttonUp[p_button] = true;
    g.buttonHeld[p_button] = p_pressed;
}

// Numbers the buttons as the getters expect, which differs from SDL's order. Other buttons give
// -1, which SetButton ignores.
int ButtonIndex(Uint8 p_sdlButton) {
    switch (p_sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

class InputSystem final : public RuntimeSystem {
public:
    InputSystem() : RuntimeSystem(SystemOrder::Input) {}
    void BeginFrame() override {
        if (Input::Poll())
            Application::Quit();
    }
};

} // namespace

// Tries aliases, then single digits, then the table, comparing whole names: "back" is Escape while
// "backspace" is Backspace. "5" becomes Alpha0 + 5, that is Alpha5, and "p" matches the table's
// "P" once both are lower case.
KeyCode KeyCodeFromName(const std::string& p_name) {
    std::string name = Lower(p_name);
    static const std::pair<const char*, KeyCode> aliases[] = {
        {"left", KeyCode::LeftArrow},   {"right", KeyCode::RightArrow},
        {"up", KeyCode::UpArrow},       {"down", KeyCode::DownArrow},
        {"enter", KeyCode::Return},     {"esc", KeyCode::Escape},
        {"back", KeyCode::Escape},      {"shift", KeyCode::LeftShift},
        {"ctrl", KeyCode::LeftControl}, {"alt", KeyCode::LeftAlt}};
    for (const auto& [alias, key] : aliases)
        if (name == alias)
            return key;
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(int(KeyCode::Alpha0) + (name[0] - '0'));
    for (const auto& entry : KeyTable())
        if (Lower(entry.name) == name)
            return entry.key;
    return KeyCode::None;
}

int KeyCodeToSDL(KeyCode p_key) {
    return ToSDL(p_key);
}

std::string KeyCodeName(KeyCode p_key) {
    for (const auto& entry : KeyTable())
        if (entry.key == p_key)
            return entry.name;
    return "None";
}

bool Input::GetKey(KeyCode p_key) {
    return Index(p_key) >= 0 && g.held[Index(p_key)];
}
bool Input::GetKeyDown(KeyCode p_key) {
    return Index(p_key) >= 0 && g.down[Index(p_key)];
}
bool Input::GetKeyUp(KeyCode p_key) {
    return Index(p_key) >= 0 && g.up[Index(p_key)];
}
// Keys that FromSDL maps to None are dropped by SetKey, so they do not count here.
bool Input::anyKey() {
    return std::find(g.held.begin(), g.held.end(), true) != g.held.end() ||
           std::find(g.buttonHeld.begin(), g.buttonHeld.end(), true) != g.buttonHeld.end();
}
bool Input::anyKeyDown() {
    return std::find(g.down.begin(), g.down.end(), true) != g.down.end() ||
           std::find(g.buttonDown.begin(), g.buttonDown.end(), true) != g.buttonDown.end();
}

bool Input::GetMouseButton(int p_button) {
    return p_button >= 0 && p_button < ButtonCount && g.buttonHeld[p_button];
}
bool Input::GetMouseButtonDown(int p_button) {
    return p_button >= 0 && p_button < ButtonCount && g.buttonDown[p_button];
}
bool Input::GetMouseButtonUp(int p_button) {
    return p_button >= 0 && p_button < ButtonCount && g.buttonUp[p_button];
}
Vector2 Input::mousePosition() {
    return g.mouse;
}

Vector2 Input::mouseWorldPosition() {
    Camera* camera = Camera::main();
    if (!camera)
        return g.mouse;
    Vector3 world = camera->ScreenToWorldPoint({g.mouse.x, g.mouse.y, 0});
    return {world.x, world.y};
}

int Input::touchCount() {
    return static_cast<int>(g.touches.size());
}
// An index out of range gives a default Touch, whose phase reads Began, so compare with touchCount
// first.
Touch Input::GetTouch(int p_index) {
    if (p_index < 0 || p_index >= touchCount())
        return {};
    return g.touches[static_cast<size_t>(p_index)];
}
// Refers to the live list, which Poll and HandleEvent change; copy it to keep touches past the
// frame.
const std::vector<Touch>& Input::touches() {
    return g.touches;
}

const std::string& Input::inputString() {
    return g.text;
}

void Input::HandleEvent(const SDL_Event& e) {
    // Told before the state changes, so an observer that queries Input still sees the state from
    // before the event.
    if (g.observer)
        g.observer(e);
    switch (e.type) {
    case SDL_QUIT:
        RequestQuit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        g.background = true;
        SetPaused();
        break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        g.background = false;
        SetPaused();
        break;
    case SDL_APP_TERMINATING:
        RequestQuit();
        break;
    case SDL_WINDOWEVENT:
        // Close and resize are handled in a switch of their own so that they also work headless;
        // the second switch, for focus and minimising, is skipped there.
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            RequestQuit();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            Graphics::HandleResize();
            break;
        default:
            break;
        }
        // Nobody watches a headless window: its focus must not pause the game.
        if (Graphics::headless())
            break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            g.minimized = true;
            SetPaused();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            g.minimized = false;
            SetPaused();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            g.unfocused = true;
            SetPaused();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            g.unfocused = false;
            // Having focus implies being visible, so the minimised cause is cleared too, even if
            // no restore event came.
            g.minimized = false;
            SetPaused();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        KeyCode key = FromSDL(e.key.keysym.sym);
        bool pressed = e.type == SDL_KEYDOWN;
        // The repeat test keeps a held F11 from switching back and forth. The key still goes on to
        // SetKey, so the game sees it as well.
        if (key == KeyCode::F11 && pressed && !e.key.repeat)
            Graphics::ToggleFullscreen();
        SetKey(key, pressed);
        break;
    }
    case SDL_TEXTINPUT:
        g.text += e.text.text;
        break;
    case SDL_MOUSEMOTION:
        g.mouse = Graphics::WindowToScreen({float(e.motion.x), float(e.motion.y)});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Updates the position from the click itself, so a press without a preceding motion event
        // is still read at the right place.
        g.mouse = Graphics::WindowToScreen({float(e.button.x), float(e.button.y)});
        SetButton(ButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_FINGERDOWN: {
        Touch touch;
        touch.fingerId = static_cast<long long>(e.tfinger.fingerId);
        touch.position = FingerToScreen(e.tfinger.x, e.tfinger.y);
        touch.phase = TouchPhase::Began;
        g.touches.push_back(touch);
        break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        for (auto& touch : g.touches) {
            if (touch.fingerId != static_cast<long long>(e.tfinger.fingerId))
                continue;
            Vector2 position = FingerToScreen(e.tfinger.x, e.tfinger.y);
            // Adds up, as several motions can arrive in one frame: from x 10 to 14 to 20 gives 4 +
            // 6 = 10.
            touch.deltaPosition += position - touch.position;
            touch.position = position;
            // Ended wins over every other phase, while Began survives motion in the same frame, so
            // the game does not miss the start of a touch that moves at once.
            if (e.type == SDL_FINGERUP)
                touch.phase = TouchPhase::Ended;
            else if (touch.phase != TouchPhase::Began)
                touch.phase = TouchPhase::Moved;
        }
        break;
    default:
        break;
    }
}

bool Input::Poll(double p_seconds) {
    NewFrame();
    // Without SDL's event subsystem the queue is skipped, yet the feed below still runs.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            HandleEvent(e);
    }
    if (g.feed)
        g.feed->Feed(p_seconds);
    return g.quit;
}

bool Input::Poll() {
    return Poll(Time::unscaledTime);
}

void Input::SetPauseHandler(std::function<void(bool)> p_handler) {
    g.pauseHandler = std::move(p_handler);
}
bool Input::paused() {
    return g.paused;
}

RuntimeSystem* Input::system() {
    // Built on the first call and kept until the program ends; callers share this one object and
    // must not delete it.
    static InputSystem system;
    return &system;
}

void Input::SetEventObserver(std::function<void(const SDL_Event&)> p_observer) {
    g.observer = std::move(p_observer);
}

void Input::SetFeed(InputFeed* p_feed) {
    g.feed = p_feed;
}

void Input::Reset() {
    // The feed is reset first, because the next assignment forgets its pointer along with the
    // handler, the observer and all pressed keys.
    if (g.feed)
        g.feed->Reset();
    g = State{};
}

ENGINE_SESSION_RESET(Input) {
    Input::Reset();
}

} // namespace Engine
