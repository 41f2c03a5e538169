#pragma once
// The autopilot (--bot): it plays like a decent player, and sees no more than one. Every frame it
// looks at the obstacles inside the view, reads how they travel, turn and shake from where it saw
// them in the last frames, and searches the taps of the next second for a path that keeps the
// leader clear of them, steering for free birds and coins in sight when it can. What it decides
// lands a person's reaction time later. Between runs it taps to start the next one. Its taps go
// through the same input path as a player's, so its run lengths say how fair the game is.
#include <vector>

#include "platform/math/Math.h"

namespace Tavvik {

class BotPlanner {
public:
    // One obstacle's collider as it will be over the next second.
    struct Shape {
        bool box = false;
        Engine::Vector2 centre;   // now
        Engine::Vector2 half;     // box: half size; circle: radius in x
        float angle = 0.f;        // box turn now, degrees
        Engine::Vector2 velocity; // units per second
        float waveMagnitude = 0.f, wavePhase = 0.f,
              waveRate = 0.f; // up and down: m sin(phase + rate t)
        float spin = 0.f;     // degrees per second about the pivot
        Engine::Vector2 pivot;
        float inflate = 0.f; // room for a shake

        Engine::Vector2 CentreAt(float p_t) const;
        // Whether a circle at p_point touches the shape p_t seconds from now.
        bool Hits(Engine::Vector2 p_point, float p_radius, float p_t) const;
    };

    // A bird as the planner moves it: the flock frame carries it right, gravity pulls it down, a
    // flap sets its vertical speed. The leader flaps at the tap; the others a delay later.
    struct Flyer {
        Engine::Vector2 position;
        float vy = 0.f;
        float vx = 0.f;
        float gravity = 0.f;   // vertical acceleration (negative)
        float flapSpeed = 0.f; // vertical speed a tap gives it
        float radius = 0.3f;
        int delay = 0; // frames between a tap and the first frame its flap moves this bird
        std::vector<int> pending; // frames from now at which flaps already asked for move it
    };

    struct Settings {
        float dt = 1.f / 60.f;
        int horizon = 66;         // frames looked ahead
        int step = 6;             // frames between the decisions of the search
        int budget = 1500;        // search nodes per frame for the leader alone
        int flockBudget = 600;    // and for a path that keeps every bird clear
        float margin = 0.22f;     // room kept from every obstacle by the leader
        float flockMargin = 0.1f; // by the others
        float floor = -5.2f;      // lower than this the flock is as good as lost
        float ceiling = 10.f;     // birds cannot fly higher
        float minFallSpeed = -10.f;
    };

    std::vector<Shape> shapes;
    std::vector<Flyer> followers; // the rest of the flock
    float targetY = 0.5f;         // the height the search tries first
    Settings settings;

    // Whether the leader should flap now. p_canTap is false when a tap cannot be made this frame.
    // It looks for taps that keep the whole flock clear, else the leader alone.
    bool Decide(const Flyer& p_leader, bool p_canTap);
    // The frames the chosen plan keeps the leader clear (the horizon when it is safe all the way).
    int plannedFrames() const { return _plannedFrames; }
    // Whether the chosen plan keeps every bird clear.
    bool flockSafe() const { return _flockSafe; }
    int nodes() const { return _nodes; }

private:
    struct State {
        float y, vy;
    };
    struct Search {
        const Flyer* leader;
        size_t flock; // how many of the followers (the nearest first) must stay clear too
        int budget;
        std::vector<int> taps; // frames of the taps of the branch being searched
    };
    bool Clear(const Flyer& p_flyer, int p_frame, float p_y, float p_margin) const;
    void Advance(const Flyer& p_flyer, State& p_state, bool p_flap) const;
    static bool Flaps(const Flyer& p_flyer, int p_frame, const std::vector<int>& p_taps);
    // Moves everybody over p_frames frames from frame p_from, the leader tapping first if asked;
    // false at the first touch, with p_survived the frames the leader stayed clear.
    bool Segment(Search& p_search, int p_from, int p_frames, bool p_tap, State& p_leader,
                 std::vector<State>& p_others, int& p_survived) const;
    // The furthest frame some plan from here stays clear to (the horizon when one is safe).
    int Explore(Search& p_search, int p_frame, State p_leader, const std::vector<State>& p_others);
    // Tap now or not: whichever reaches further, preferring the one nearer the target height.
    bool Choose(Search& p_search, bool p_canTap, int& p_reach);

    int _nodes = 0;
    int _plannedFrames = 0;
    bool _flockSafe = false;
};

class Bot {
public:
    // Lets the autopilot play in the live runtime until Uninstall.
    static void Install();
    static void Uninstall();
    static bool Installed();
    // Taps made since Install (tests).
    static int Taps();
    // How far the last plan stayed clear, in frames (the planner's horizon when it was safe).
    static int PlannedFrames();
    // A person's reaction time: a tap lands this long after what prompted it was on screen.
    static constexpr float ReactionSeconds = 0.2f;
    static constexpr int ReactionFrames = 12; // at 60 frames a second
    static_assert(ReactionSeconds * 60.f - static_cast<float>(ReactionFrames) < 0.5f &&
                  static_cast<float>(ReactionFrames) - ReactionSeconds * 60.f <= 0.5f);
    // Where the bot taps, in reference pixels (1080 x 1920) from the screen's top left.
    static inline Engine::Vector2 tapPoint{540.f, 1250.f};
};

} // namespace Tavvik
