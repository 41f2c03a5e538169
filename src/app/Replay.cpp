/*
 * Records a session as the save it began with, the length of each frame and the input events
 * tagged with frame numbers, and plays it back to find its score. While recording, a runtime hook
 * adds a step as each frame begins and an input observer adds events; Current and Write turn what
 * has gathered so far into JSON. ReplayPlayer::Start puts the recorded save in place and connects
 * the event feed, so it has to come before Play, which drives the runtime with the recorded steps.
 * Both sides count ended runs through RunCounter.
 */
#include "app/Replay.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Events.h"
#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "core/SaveCodec.h"
#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"

namespace Tavvik {

namespace {

// The events a player makes; the window's own (resizes, focus) replay the same way.
bool Recorded(Uint32 p_type) {
    // This list and the switches in EventToJson and EventFromJson must name the same kinds: one
    // recorded here without a case in EventFromJson gives a replay that cannot be read back.
    switch (p_type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_WINDOWEVENT:
        return true;
    default:
        return false;
    }
}

nlohmann::json EventToJson(long p_frame, const SDL_Event& e) {
    // Makes a flat array of frame, type and then the kind's own fields. EventFromJson reads them
    // by position, so the order must match there. A mouse move to (100, 200) in frame 12 with no
    // button held becomes [12, 1024, 100, 200, 0].
    nlohmann::json j = {p_frame, e.type};
    switch (e.type) {
    case SDL_MOUSEMOTION:
        j.insert(j.end(), {e.motion.x, e.motion.y, e.motion.state});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        j.insert(j.end(), {e.button.x, e.button.y, e.button.button, e.button.clicks});
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        j.insert(j.end(),
                 {static_cast<int>(e.key.keysym.scancode), e.key.keysym.sym, e.key.repeat});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        j.insert(j.end(),
                 {e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, e.tfinger.dx, e.tfinger.dy});
        break;
    case SDL_WINDOWEVENT:
        j.insert(j.end(), {e.window.event, e.window.data1, e.window.data2});
        break;
    }
    return j;
}

Replay::Event EventFromJson(const nlohmann::json& j) {
    Replay::Event out;
    out.frame = j.at(0).get<long>();
    SDL_Event& e = out.event;
    e.type = j.at(1).get<Uint32>();
    switch (e.type) {
    case SDL_MOUSEMOTION:
        e.motion.x = j.at(2);
        e.motion.y = j.at(3);
        e.motion.state = j.at(4);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        e.button.x = j.at(2);
        e.button.y = j.at(3);
        e.button.button = j.at(4);
        e.button.clicks = j.at(5);
        // Not stored in the JSON, because it follows from the event type.
        e.button.state = e.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        e.key.keysym.scancode = static_cast<SDL_Scancode>(j.at(2).get<int>());
        e.key.keysym.sym = j.at(3);
        e.key.repeat = j.at(4);
        e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        e.tfinger.fingerId = j.at(2);
        e.tfinger.x = j.at(3);
        e.tfinger.y = j.at(4);
        e.tfinger.dx = j.at(5);
        e.tfinger.dy = j.at(6);
        break;
    case SDL_WINDOWEVENT:
        e.window.event = j.at(2);
        e.window.data1 = j.at(3);
        e.window.data2 = j.at(4);
        break;
    default:
        throw std::runtime_error("an input event of an unknown kind (" + std::to_string(e.type) +
                                 ")");
    }
    return out;
}

// Counts the session's ended runs and keeps each one's score.
class RunCounter final : public Engine::Object {
public:
    // Subscribes on construction, so counting does not wait for the recorder's or player's Start.
    RunCounter() { NotificationSystem::Subscribe(this); }
    void HandleEvent(const GameOverEvent& p_event) { scores.push_back(p_event.m_score); }
    std::vector<int> scores;
};

ReplayRecorder*& ActiveRecorder() {
    static ReplayRecorder* active = nullptr;
    return active;
}

} // namespace

std::string Replay::ToJson() const {
    nlohmann::json j;
    j["version"] = 1;
    j["seed"] = seed;
    j["epoch"] = epoch;
    j["size"] = {width, height};
    j["run"] = run;
    j["score"] = score;
    j["user"] = user;
    // Steps as runs of equal steps: [count, seconds].
    nlohmann::json steps = nlohmann::json::array();
    // Joins only neighbours that are exactly equal: steps of 0.25, 0.25 and 0.5 become [2, 0.25]
    // and [1, 0.5]. FromJson expands them to one entry a frame.
    for (size_t i = 0; i < this->steps.size();) {
        size_t n = 1;
        while (i + n < this->steps.size() && this->steps[i + n] == this->steps[i])
            ++n;
        steps.push_back({n, this->steps[i]});
        i += n;
    }
    j["steps"] = std::move(steps);
    nlohmann::json events = nlohmann::json::array();
    for (const Event& e : this->events)
        events.push_back(EventToJson(e.frame, e.event));
    j["events"] = std::move(events);
    return j.dump() + "\n";
}

Replay Replay::FromJson(const std::string& p_text) {
    try {
        const auto j = nlohmann::json::parse(p_text);
        if (j.at("version").get<int>() != 1)
            throw std::runtime_error("a replay of another version");
        Replay r;
        r.seed = j.at("seed").get<unsigned>();
        r.epoch = j.at("epoch").get<std::int64_t>();
        r.width = j.at("size").at(0).get<int>();
        r.height = j.at("size").at(1).get<int>();
        // The same bounds as AppConfig::MinSize and MaxSize; keep them in step.
        if (r.width < 16 || r.height < 16 || r.width > 8192 || r.height > 8192)
            throw std::runtime_error("a frame size outside 16 to 8192");
        r.run = j.at("run").get<int>();
        r.score = j.at("score").get<int>();
        r.user = j.at("user").get<std::string>();
        for (const auto& run : j.at("steps")) {
            const auto count = run.at(0).get<size_t>();
            const float step = run.at(1).get<float>();
            // The negated comparison turns down NaN as well, which step < 0 would let through. The
            // count is checked before insert makes that many entries.
            if (count > 100'000'000 || !(step >= 0.f) || step > 1.f)
                throw std::runtime_error("a frame step outside 0 to 1 s");
            r.steps.insert(r.steps.end(), count, step);
        }
        for (const auto& e : j.at("events"))
            r.events.push_back(EventFromJson(e));
        return r;
    } catch (const nlohmann::json::exception& e) {
        // Only the JSON library's errors are wrapped here; the runtime_errors thrown above pass
        // through with their own text.
        throw std::runtime_error(std::string("not a replay: ") + e.what());
    }
}

// ---- recording --------------------------------------------------------------------------------

struct ReplayRecorder::Hooks final : Engine::RuntimeSystem {
    Hooks() : RuntimeSystem(Engine::SystemOrder::Recorder) {}
    Replay* replay = nullptr;
    RunCounter runs;
    void BeginFrame() override { replay->steps.push_back(Engine::Time::unscaledDeltaTime); }
};

ReplayRecorder::ReplayRecorder(unsigned p_seed, std::int64_t p_epoch, int p_width, int p_height)
    : _hooks(std::make_unique<Hooks>()) {
    _replay.seed = p_seed;
    _replay.epoch = p_epoch;
    _replay.width = p_width;
    _replay.height = p_height;
    // The hooks write through this pointer, so _replay must stay at the same address while they
    // are in use.
    _hooks->replay = &_replay;
    ActiveRecorder() = this;
}

ReplayRecorder::~ReplayRecorder() {
    // The observer captured this and the runtime holds a pointer to the hooks, so both are
    // disconnected before the members go.
    Engine::Input::SetEventObserver(nullptr);
    if (Engine::Runtime::Exists())
        Engine::Runtime::Get().RemoveSystem(_hooks.get());
    // A recorder made later may have taken the place, and then it stays active.
    if (ActiveRecorder() == this)
        ActiveRecorder() = nullptr;
}

ReplayRecorder* ReplayRecorder::Active() {
    return ActiveRecorder();
}

void ReplayRecorder::Start() {
    // Taken before play changes the save, because the player has to start from the same state.
    _replay.user = SaveCodec::ToJson(Game::User());
    Engine::Runtime::Get().AddSystem(_hooks.get());
    Engine::Input::SetEventObserver([this](const SDL_Event& p_event) {
        if (Recorded(p_event.type))
            _replay.events.push_back({Engine::Time::frameCount, p_event});
    });
}

std::string ReplayRecorder::Current() const {
    Replay replay = _replay;
    // Filled in on a copy, so recording can go on afterwards. After runs scoring 40 and 75, run is
    // 2 and score is 75; with no run ended both are 0.
    replay.run = static_cast<int>(_hooks->runs.scores.size());
    replay.score = replay.run > 0 ? _hooks->runs.scores.back() : 0;
    return replay.ToJson();
}

bool ReplayRecorder::Write(const std::string& p_path, std::string* p_error) const {
    std::string reason;
    if (Engine::AtomicFile::Write(p_path, Current(), &reason))
        return true;
    if (p_error)
        *p_error = "cannot write " + p_path + " (" + reason + ")";
    return false;
}

// ---- playing ----------------------------------------------------------------------------------

struct ReplayPlayer::Hooks final : Engine::InputFeed {
    const Replay* replay = nullptr;
    size_t next = 0;
    RunCounter runs;
    void Feed(double) override {
        const long frame = Engine::Time::frameCount;
        // Relies on events being in frame order, since it stops at the first one still to come.
        // With events at frames 3, 3 and 5, frame 3 hands over two and leaves next at the third.
        // Because next is kept between calls, no event is fed twice.
        while (next < replay->events.size() && replay->events[next].frame <= frame)
            Engine::Input::HandleEvent(replay->events[next++].event);
    }
};

ReplayPlayer::ReplayPlayer(Replay p_replay)
    : _replay(std::move(p_replay)), _hooks(std::make_unique<Hooks>()) {
    _hooks->replay = &_replay;
}

ReplayPlayer::~ReplayPlayer() {
    Engine::Input::SetFeed(nullptr);
}

void ReplayPlayer::Start() {
    UserData recorded;
    // Decoded into a new UserData, so a field missing from the text cannot keep the current user's
    // value.
    SaveCodec::FromJson(_replay.user, recorded);
    Game::User() = recorded;
    Engine::Input::SetFeed(_hooks.get());
}

std::optional<int> ReplayPlayer::Play() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    for (float step : _replay.steps) {
        runtime.Frame(step);
        // Checked after each frame, so play stops in the frame where the recorded run ends and
        // later steps are not played. Runs count from 1 and scores from 0: run 2 is scores[1].
        if (_replay.run > 0 && static_cast<int>(_hooks->runs.scores.size()) >= _replay.run)
            return _hooks->runs.scores[static_cast<size_t>(_replay.run) - 1];
        if (Engine::Application::quitRequested())
            break;
    }
    // Reached when the steps run out or the game asks to quit before that run ends, and also when
    // the replay holds no ended run.
    return std::nullopt;
}

} // namespace Tavvik
