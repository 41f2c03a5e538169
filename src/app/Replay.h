#pragma once
// Replays: a session is repeatable from what it reads, so it can be written down and played again.
// A replay holds the seed, the calendar time at the start, the frame size, the user record as the
// session found it, every frame's time step, and every input event with the frame it came in. It
// also names the run it stands for and that run's score: --verify plays the replay headless up to
// the end of that run and compares the score.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

namespace Tavvik {

struct Replay {
    unsigned seed = 0;
    std::int64_t epoch = 0;
    int width = 540, height = 960;
    std::string user; // the user record as JSON (the save's own codec)
    std::vector<float> steps;
    struct Event {
        long frame = 0;
        SDL_Event event{};
    };
    std::vector<Event> events;
    int run = 0;   // the run it stands for (1 = the session's first), 0 before any ended
    int score = 0; // that run's score

    std::string ToJson() const;
    // Throws std::runtime_error naming what is wrong.
    static Replay FromJson(const std::string& p_text);
};

// Records the session from the first scene on; the replay of its latest ended run on request.
class ReplayRecorder {
public:
    ReplayRecorder(unsigned p_seed, std::int64_t p_epoch, int p_width, int p_height);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The user record as the session starts playing (after the first scene loaded it).
    void Start();
    // The session so far, standing for its latest ended run.
    std::string Current() const;
    bool Write(const std::string& p_path, std::string* p_error) const;

    // The recorder of this process, if any.
    static ReplayRecorder* Active();

    struct Hooks;

private:
    Replay _replay;
    std::unique_ptr<Hooks> _hooks;
};

// Plays a replay headless; the score of the run it stands for, or nothing when that run never ends.
class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay p_replay);
    ~ReplayPlayer();
    const Replay& replay() const { return _replay; }
    // After the first scene: puts the recorded user record in place and the recorded input in the feed.
    void Start();
    // Plays the recorded frames; the score of the run, if it ended.
    std::optional<int> Play();

    struct Hooks;

private:
    Replay _replay;
    std::unique_ptr<Hooks> _hooks;
};

} // namespace Tavvik
