/*
 * Parses a timed text script into a list of actions and plays it back as SDL events handed to the
 * input system, beside direct calls for screenshots and resizes. Loading checks the whole text
 * before it replaces the shared state g and registers the feed. From then on each Feed call runs
 * Play, which does one thing at most: send held releases, send the next batch of a swipe, or start
 * the next due action. The end of a tap, key or swipe is therefore queued in g and goes out on
 * later calls, ahead of any new action.
 */
#include "app/autopilot/InputScript.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/Graphics.h"

namespace Tavvik {

using Engine::Graphics;
using Engine::KeyCode;
using Engine::Vector2;

namespace {

// The parser checks coordinates against these two, but its error messages spell out 1080 and 1920,
// so a change here has to be made there as well.
constexpr float ReferenceWidth = 1080.f;
constexpr float ReferenceHeight = 1920.f;

// One record serves every kind of action, and kind decides which fields count. For instance,
// reference is a tap's point or a swipe's start, and file is read only for Screenshot and Type.
struct ScriptLine {
    enum class Kind { Tap, Swipe, Key, Type, Screenshot, Resize, Focus, Quit } kind;
    double seconds = 0;
    Vector2 reference{ReferenceWidth / 2, ReferenceHeight / 2};
    Vector2 to{ReferenceWidth / 2, ReferenceHeight / 2}; // where a swipe ends
    double duration = 0.25;                              // a swipe's length in seconds
    KeyCode key = KeyCode::None;
    std::string file;          // a screenshot's file, or the text typed
    int width = 0, height = 0; // a window's new size
    bool focused = true;       // focus gained (true) or lost
};

// Playback state. LoadText and Reset replace it as a whole, so the two cursors can never point
// into an earlier script or swipe.
struct State {
    std::vector<ScriptLine> script;
    size_t next = 0;
    bool loaded = false;
    // Events that end a tap or key press. Play empties this before it looks at anything else, so
    // no new action starts while a press is still held.
    std::vector<SDL_Event> releaseNextFrame;
    // A swipe's moves, one batch a frame.
    std::vector<std::vector<SDL_Event>> gesture;
    // Index of the next batch to send. It goes back to 0 as the finished gesture is cleared, so an
    // empty gesture means no swipe is under way; finished() relies on that.
    size_t gestureNext = 0;
};

State g;

std::string Lower(std::string p_text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(p_text.begin(), p_text.end(), p_text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return p_text;
}

// SDL mouse events carry window coordinates, so the screen point is converted first and then
// rounded to the nearest pixel.
SDL_Event MouseEvent(Uint32 p_type, Vector2 p_screen) {
    Vector2 window = Graphics::ScreenToWindow(p_screen);
    SDL_Event e{};
    e.type = p_type;
    // motion and button share storage in the SDL_Event union, so only the member that matches the
    // type may be filled in.
    if (p_type == SDL_MOUSEMOTION) {
        e.motion.x = int(std::lround(window.x));
        e.motion.y = int(std::lround(window.y));
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = p_type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = int(std::lround(window.x));
        e.button.y = int(std::lround(window.y));
    }
    return e;
}

SDL_Event KeyEvent(Uint32 p_type, KeyCode p_key) {
    SDL_Event e{};
    e.type = p_type;
    e.key.state = p_type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Only the key symbol is set; the scancode is not.
    e.key.keysym.sym = static_cast<SDL_Keycode>(Engine::KeyCodeToSDL(p_key));
    return e;
}

// Runs due script actions; one action a frame.
void Play(double p_seconds) {
    // Releases take a call of their own. Two taps both timed at 1.0 thus play as press, release,
    // press, release over four calls.
    if (!g.releaseNextFrame.empty()) {
        for (const auto& e : g.releaseNextFrame)
            Engine::Input::HandleEvent(e);
        g.releaseNextFrame.clear();
        return;
    }
    if (g.gestureNext < g.gesture.size()) {
        for (const auto& e : g.gesture[g.gestureNext++])
            Engine::Input::HandleEvent(e);
        if (g.gestureNext == g.gesture.size()) {
            g.gesture.clear();
            g.gestureNext = 0;
        }
        return;
    }
    // Times never decrease, so checking the next line is enough. Late lines are not dropped but
    // run one per call, and the small tolerance lets a time that differs only by rounding count as
    // due.
    if (g.next >= g.script.size() || g.script[g.next].seconds > p_seconds + 1e-9)
        return;
    // line refers into g.script, so g must not be replaced before the switch is done.
    const ScriptLine& line = g.script[g.next++];
    switch (line.kind) {
    case ScriptLine::Kind::Tap: {
        // The point is converted when the tap runs, not when it is parsed, so it uses the mapping
        // Graphics has at that moment.
        Vector2 screen = Graphics::ReferenceToScreen(line.reference);
        // The pointer is moved first, so that it is already at the point when the press arrives.
        Engine::Input::HandleEvent(MouseEvent(SDL_MOUSEMOTION, screen));
        Engine::Input::HandleEvent(MouseEvent(SDL_MOUSEBUTTONDOWN, screen));
        g.releaseNextFrame.push_back(MouseEvent(SDL_MOUSEBUTTONUP, screen));
        break;
    }
    case ScriptLine::Kind::Swipe: {
        // A press, moves spread over the swipe's frames, and the release at its end.
        auto screen = [](Vector2 p_reference) { return Graphics::ReferenceToScreen(p_reference); };
        Vector2 from = screen(line.reference), to = screen(line.to);
        Engine::Input::HandleEvent(MouseEvent(SDL_MOUSEMOTION, from));
        Engine::Input::HandleEvent(MouseEvent(SDL_MOUSEBUTTONDOWN, from));
        // The length is counted in batches at 60 a second: 0.25 s gives 15. A swipe of 0.01 s
        // would round to 1 and is raised to 2. At another frame rate the real duration changes
        // with it.
        int frames = std::max(2, int(std::lround(line.duration * 60.0)));
        g.gesture.clear();
        g.gestureNext = 0;
        // Starts at 1 because the press has already happened at the start point. With 15 batches
        // the first move covers 1/15 of the way and the last reaches the end.
        for (int i = 1; i <= frames; ++i)
            g.gesture.push_back(
                {MouseEvent(SDL_MOUSEMOTION, from + (to - from) * (float(i) / float(frames)))});
        // The release joins the last batch, after its move, so both go out in the same call.
        g.gesture.back().push_back(MouseEvent(SDL_MOUSEBUTTONUP, to));
        break;
    }
    case ScriptLine::Kind::Key:
        Engine::Input::HandleEvent(KeyEvent(SDL_KEYDOWN, line.key));
        g.releaseNextFrame.push_back(KeyEvent(SDL_KEYUP, line.key));
        break;
    case ScriptLine::Kind::Type: {
        // Typed as the window would send it: pieces of whole UTF-8 characters.
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // One byte is kept for the terminator. SDL2's text field has 32 bytes, so a piece holds at
        // most 31.
        const size_t room = sizeof(e.text.text) - 1;
        // All pieces are sent within this one call, so long text still takes a single frame.
        for (size_t at = 0; at < line.file.size();) {
            size_t end = std::min(line.file.size(), at + room);
            // Bytes of the form 10xxxxxx continue a character, so a cut in front of one would
            // split it. If a three-byte character starts at byte 30, end moves from 31 back to 30
            // and the next piece begins with that character.
            while (end < line.file.size() && end > at &&
                   (static_cast<unsigned char>(line.file[end]) & 0xC0) == 0x80)
                --end;
            // The event is reused for each piece. Forty ASCII letters go as 31 and then 9, and
            // without the clearing the second piece would keep the tail of the first.
            std::fill(std::begin(e.text.text), std::end(e.text.text), '\0');
            std::copy(line.file.begin() + static_cast<long>(at),
                      line.file.begin() + static_cast<long>(end), e.text.text);
            Engine::Input::HandleEvent(e);
            at = end;
        }
        break;
    }
    case ScriptLine::Kind::Screenshot:
        Graphics::RequestScreenshot(line.file);
        break;
    case ScriptLine::Kind::Resize:
        // The window manager's answer (a size change) comes back through the input's events.
        if (SDL_Window* window = Graphics::window())
            SDL_SetWindowSize(window, line.width, line.height);
        break;
    case ScriptLine::Kind::Focus: {
        // As the window manager reports it when another window takes the keyboard.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // Without a window there is no id to give, so the event carries 0.
        e.window.windowID = Graphics::window() ? SDL_GetWindowID(Graphics::window()) : 0;
        e.window.event = line.focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        Engine::Input::HandleEvent(e);
        break;
    }
    case ScriptLine::Kind::Quit: {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        Engine::Input::HandleEvent(quit);
        break;
    }
    }
}

class ScriptFeed final : public Engine::InputFeed {
public:
    void Feed(double p_seconds) override { Play(p_seconds); }
    // Drops the script together with any queued release or swipe batch, which are then never sent.
    // hasScript() is false afterwards.
    void Reset() override { g = State{}; }
};

// Lives as long as the program, because the input system is given its address.
ScriptFeed feed;

} // namespace

// Lines are collected in a local list and g is touched only after the last one has parsed, so a
// bad line throws and leaves a script that is already playing as it was.
void InputScript::LoadText(const std::string& p_text, const std::string& p_name) {
    std::vector<ScriptLine> lines;
    std::istringstream in(p_text);
    std::string text;
    int number = 0;
    double last = 0;
    while (std::getline(in, text)) {
        ++number;
        // Load reads in binary, so a Windows line ending leaves a carriage return here. Kept, it
        // would end up in typed text and in screenshot file names.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        // Always throws, so the code after each check can rely on it having passed. A message
        // reads like: demo.txt:3: expected one key name in "2 key a b".
        auto fail = [&](const std::string& p_what) {
            std::string message = p_name + ":" + std::to_string(number) + ": ";
            message += p_what;
            message += " in \"";
            message += text;
            message += '"';
            throw InputScriptError(message);
        };
        std::istringstream words(text);
        std::string first;
        // Only a # that begins the first word makes a comment. In "1 tap # x" the rest counts as
        // two arguments and is rejected as not being numbers.
        if (!(words >> first) || first[0] == '#')
            continue;
        ScriptLine line{};
        line.reference = {ReferenceWidth / 2, ReferenceHeight / 2};
        try {
            size_t used = 0;
            line.seconds = std::stod(first, &used);
            // stod stops at the first character it cannot use: "1.5s" parses as 1.5 with used 3 of
            // 4, and this turns it into an error.
            if (used != first.size())
                throw std::invalid_argument(first);
        } catch (const std::exception&) {
            fail("expected a time in seconds first");
        }
        // stod also accepts "inf" and "nan", hence the finite check.
        if (!std::isfinite(line.seconds) || line.seconds < 0)
            fail("expected a time of 0 seconds or more");
        // Equal times are allowed and run in file order. Play looks only at the next line, so an
        // earlier time placed later would run late.
        if (line.seconds < last)
            fail("expected times in order (this one is before the line above)");
        last = line.seconds;
        std::string verb;
        if (!(words >> verb))
            fail("expected an action (tap, swipe, key, type, screenshot, resize, focus or quit) "
                 "after the time");
        verb = Lower(verb);
        std::string extra;
        if (verb == "tap") {
            line.kind = ScriptLine::Kind::Tap;
            std::vector<std::string> args;
            for (std::string a; words >> a;)
                args.push_back(a);
            if (args.size() == 2) {
                try {
                    size_t ux = 0, uy = 0;
                    line.reference = {std::stof(args[0], &ux), std::stof(args[1], &uy)};
                    if (ux != args[0].size() || uy != args[1].size())
                        throw std::invalid_argument("xy");
                } catch (const std::exception&) {
                    fail("expected tap x y as numbers");
                }
                // Written as a negated range so that "nan", which stof accepts, fails too. Both
                // edges are allowed.
                if (!(line.reference.x >= 0 && line.reference.x <= ReferenceWidth &&
                      line.reference.y >= 0 && line.reference.y <= ReferenceHeight))
                    fail("expected tap x from 0 to 1080 and y from 0 to 1920");
            } else if (!args.empty()) {
                fail("expected \"tap\" alone or \"tap x y\"");
            }
        } else if (verb == "swipe") {
            // swipe x0 y0 x1 y1 [seconds]: a finger drawn across the screen.
            line.kind = ScriptLine::Kind::Swipe;
            std::vector<std::string> args;
            for (std::string a; words >> a;)
                args.push_back(a);
            if (args.size() != 4 && args.size() != 5)
                fail("expected \"swipe x0 y0 x1 y1\" or \"swipe x0 y0 x1 y1 seconds\"");
            // The last entry is the default duration, which stays when only four numbers are
            // given.
            float v[5] = {0, 0, 0, 0, 0.25f};
            for (size_t i = 0; i < args.size(); ++i) {
                try {
                    size_t used = 0;
                    v[i] = std::stof(args[i], &used);
                    if (used != args[i].size())
                        throw std::invalid_argument(args[i]);
                } catch (const std::exception&) {
                    fail("expected swipe numbers, not \"" + args[i] + "\"");
                }
            }
            // Steps over x and y pairs: i = 0 checks the start point, i = 2 the end point.
            for (int i = 0; i < 4; i += 2)
                if (!(v[i] >= 0 && v[i] <= ReferenceWidth && v[i + 1] >= 0 &&
                      v[i + 1] <= ReferenceHeight))
                    fail("expected swipe points with x from 0 to 1080 and y from 0 to 1920");
            if (!(v[4] > 0 && v[4] <= 10))
                fail("expected a swipe of more than 0 and at most 10 seconds");
            line.reference = {v[0], v[1]};
            line.to = {v[2], v[3]};
            line.duration = v[4];
        } else if (verb == "key") {
            line.kind = ScriptLine::Kind::Key;
            std::string name;
            if (!(words >> name))
                fail("expected a key name after \"key\"");
            // The name is passed on as written; unlike the verb, it is not lowered here.
            line.key = Engine::KeyCodeFromName(name);
            if (line.key == KeyCode::None)
                fail("unknown key \"" + name + "\"");
            if (words >> extra)
                fail("expected one key name");
        } else if (verb == "type") {
            // type TEXT: the rest of the line, typed into the field being edited.
            line.kind = ScriptLine::Kind::Type;
            std::getline(words, line.file);
            // getline leaves the blank after the verb in place. Only that one space is removed, so
            // further leading spaces are typed.
            if (!line.file.empty() && line.file.front() == ' ')
                line.file.erase(0, 1);
            if (line.file.empty())
                fail("expected the text to type after \"type\"");
        } else if (verb == "screenshot") {
            line.kind = ScriptLine::Kind::Screenshot;
            std::getline(words, line.file);
            // Trims both ends and keeps blanks inside the name. With nothing but blanks,
            // find_first_not_of gives npos and everything is erased, which the empty check then
            // reports.
            line.file.erase(0, line.file.find_first_not_of(" \t"));
            line.file.erase(line.file.find_last_not_of(" \t") + 1);
            if (line.file.empty())
                fail("expected a file name after \"screenshot\"");
        } else if (verb == "resize") {
            line.kind = ScriptLine::Kind::Resize;
            std::vector<std::string> args;
            for (std::string a; words >> a;)
                args.push_back(a);
            if (args.size() != 2)
                fail("expected \"resize width height\"");
            try {
                size_t uw = 0, uh = 0;
                line.width = std::stoi(args[0], &uw);
                line.height = std::stoi(args[1], &uh);
                // Rejects leftovers such as "640.5", where stoi reads 640 and stops at the point.
                if (uw != args[0].size() || uh != args[1].size())
                    throw std::invalid_argument("size");
            } catch (const std::exception&) {
                fail("expected resize width and height as whole numbers");
            }
            if (line.width < 64 || line.width > 8192 || line.height < 64 || line.height > 8192)
                fail("expected a window size from 64 to 8192 pixels each way");
        } else if (verb == "focus") {
            line.kind = ScriptLine::Kind::Focus;
            std::string what;
            if (!(words >> what))
                fail("expected \"focus lost\" or \"focus gained\"");
            what = Lower(what);
            if (what != "lost" && what != "gained")
                fail("expected \"focus lost\" or \"focus gained\"");
            line.focused = what == "gained";
            if (words >> extra)
                fail("expected nothing after \"focus " + what + "\"");
        } else if (verb == "quit") {
            line.kind = ScriptLine::Kind::Quit;
            if (words >> extra)
                fail("expected nothing after \"quit\"");
        } else {
            fail("unknown action \"" + verb +
                 "\" (expected tap, swipe, key, type, screenshot, resize, focus or quit)");
        }
        lines.push_back(line);
    }
    // A fresh State also discards whatever an earlier script still had queued. The feed is
    // registered last, once the new script is in place.
    g = State{};
    g.script = std::move(lines);
    g.loaded = true;
    Engine::Input::SetFeed(&feed);
}

void InputScript::Load(const std::string& p_path) {
    std::ifstream in(p_path, std::ios::binary);
    if (!in)
        throw InputScriptError(p_path + ": cannot be read");
    std::ostringstream text;
    // An empty file yields a script without lines, which counts as loaded and as finished at once.
    text << in.rdbuf();
    LoadText(text.str(), p_path);
}

bool InputScript::hasScript() {
    return g.loaded;
}
bool InputScript::finished() {
    // Passing the last line is not enough: a final tap still owes its release, and a final swipe
    // its remaining batches. With nothing loaded the answer is false.
    return g.loaded && g.next >= g.script.size() && g.releaseNextFrame.empty() && g.gesture.empty();
}

} // namespace Tavvik
