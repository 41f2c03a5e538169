#pragma once
// The one seedable source of random numbers (xorshift128). The same seed gives the same draws on
// every machine, which is what makes --seed runs repeat byte for byte.
//   Range(int a, int b): a <= r < b, never b; a itself when b <= a.
//   Range(float a, float b) and value(): both ends can come out.
#include <cstdint>

#include "platform/math/Math.h"

namespace Engine {

class Random {
public:
    struct State {
        std::uint32_t s[4];
        bool operator==(const State&) const = default;
    };

    static void InitState(std::uint32_t p_seed);
    static State state();
    static void SetState(const State& p_state);

    static std::uint32_t NextUInt();
    // A real in [0, 1]; 0 and 1 can both come out.
    static float value();
    // A real in [a, b] (either order); both ends can come out.
    static float Range(float p_a, float p_b);
    // An integer in [a, b): never b; a when b <= a.
    static int Range(int p_a, int p_b);
    // A point spread evenly over the disc of radius 1 (its edge included).
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
};

} // namespace Engine
