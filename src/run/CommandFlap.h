#pragma once
// One queued flap of a bird: how long ago its tap came. The bird applies it once that reaches its
// delay behind the leader.
namespace Tavvik {

struct CommandFlap {
    float m_current = 0.f; // seconds of game time since the tap
};

} // namespace Tavvik
