/*
 * Draws numbers, ranges and points from one generator state shared by the whole program.
 * Everything goes through NextUInt, so an extra draw anywhere shifts all later results. InitState
 * or SetState fixes the sequence, and state() takes a copy that SetState can later resume from.
 */
#include "platform/math/Random.h"

#include <algorithm>

namespace Engine {

namespace {

Random::State Seeded(std::uint32_t p_seed) {
    Random::State st{};
    st.s[0] = p_seed;
    for (int i = 1; i < 4; ++i)
        st.s[i] = st.s[i - 1] * 1812433253u + 1u;
    if (!(st.s[0] | st.s[1] | st.s[2] | st.s[3]))
        st.s[0] = 1; // xorshift never leaves all-zero
    return st;
}

Random::State g_state = Seeded(0x5EED);

} // namespace

void Random::InitState(std::uint32_t p_seed) {
    g_state = Seeded(p_seed);
}
Random::State Random::state() {
    return g_state;
}
void Random::SetState(const State& p_state) {
    g_state = p_state;
    // A restored state gets the same guard as a seeded one, since all-zero words would yield zero
    // for ever.
    if (!(g_state.s[0] | g_state.s[1] | g_state.s[2] | g_state.s[3]))
        g_state.s[0] = 1;
}

std::uint32_t Random::NextUInt() {
    std::uint32_t t = g_state.s[0] ^ (g_state.s[0] << 11);
    g_state.s[0] = g_state.s[1];
    g_state.s[1] = g_state.s[2];
    g_state.s[2] = g_state.s[3];
    g_state.s[3] = g_state.s[3] ^ (g_state.s[3] >> 19) ^ t ^ (t >> 8);
    return g_state.s[3];
}

float Random::value() {
    // 24 bits over 2^24 - 1 steps: exactly 0 and exactly 1 are both reachable.
    return static_cast<float>(NextUInt() >> 8) / 16777215.f;
}

float Random::Range(float p_a, float p_b) {
    float v = value();
    // Returns p_b itself, because p_a + (p_b - p_a) can round to a neighbouring value.
    if (v >= 1.f)
        return p_b;
    float r = p_a + (p_b - p_a) * v;
    // Rounding must never step outside the two ends.
    return std::clamp(r, std::min(p_a, p_b), std::max(p_a, p_b));
}

int Random::Range(int p_a, int p_b) {
    // An empty range returns without drawing, so it leaves the sequence where it was.
    if (p_b <= p_a)
        return p_a;
    // Widened to 64 bits because the span of two ints can exceed an int. The multiply and shift
    // scale the draw: span 10 with a draw of 2^31 gives offset 5.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(p_b) - p_a);
    auto offset = static_cast<std::int64_t>((static_cast<std::uint64_t>(NextUInt()) * span) >> 32);
    return static_cast<int>(p_a + offset);
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        // Braces fix the order, x drawn before y. Points outside the disc are redrawn, so the
        // number of draws varies.
        Vector2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.sqrMagnitude() <= 1.f)
            return p;
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.sqrMagnitude() <= 1.f)
            return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float m = p.magnitude();
        // Points very near the centre are redrawn, as dividing by a tiny length would magnify
        // their rounding.
        if (m > 1e-3f)
            return p / m;
    }
}

} // namespace Engine
