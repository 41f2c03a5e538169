#pragma once
// The autopilot in the hook minigame. On the game-over screen it takes the way into the minigame
// when it is offered. In the minigame it looks at the swimming birds as a player does (where they
// are, which way and how fast they swim, where they turn) and drops the hook when none of them
// will be near the bait's line as it sinks past, so the bait reaches the prize; now and then it
// drops at once, into a bird. It takes a free retry, declines one that costs coins or a video,
// and closes the result.
#include <optional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/runtime/Object.h"

namespace Tavvik {

class MinigameSkin;

class MinigamePilot {
public:
    // The point to tap in the minigame this frame (reference pixels, 1080 x 1920 from the top
    // left), or nothing.
    std::optional<Engine::Vector2> Next();
    // The game-over screen's button into the minigame, where it is on screen, when it is offered.
    static std::optional<Engine::Vector2> Entry();

    // Whether a drop now, with the birds seen moving as they are, sinks past them all: bait from
    // p_bait, birds at p_birds moving at p_velocities, turning at +-p_limit.
    static bool ClearDrop(Engine::Vector2 p_bait, const std::vector<Engine::Vector2>& p_birds,
                          const std::vector<float>& p_velocities, float p_limit);

    // Every this many minigames the autopilot drops without waiting.
    static constexpr int HastyEvery = 4;

private:
    struct Seen {
        Engine::Ref<MinigameSkin> bird;
        float x = 0.f;
    };
    std::vector<Seen> _seen;
    double _seenTime = 0.0;
    const void* _minigame = nullptr; // the minigame being played
    int _minigames = 0;
    int _waited = 0;
    int _settle = 0;
};

} // namespace Tavvik
