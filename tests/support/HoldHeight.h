#pragma once
// A player holding the flock at a height: a tap whenever the leader sinks below the line and
// falls, then twelve frames before the next one.
#include "platform/physics/Rigidbody2D.h"
#include "platform/runtime/Transform.h"
#include "run/Bird.h"
#include "run/GameController.h"
#include "run/GameplayController.h"
#include "run/PlayerController.h"

namespace TestSupport {

// Plays p_seconds of frames (p_frame steps one) or until the run ends.
template <class Frame> void HoldHeight(float p_line, float p_seconds, Frame&& p_frame) {
    using namespace Tavvik;
    PlayerController* player = PlayerController::Instance();
    int cooldown = 0;
    for (int i = 0; i < static_cast<int>(p_seconds * 60.f) && !GameController::IsGameOver(); ++i) {
        Bird* leader = GameplayController::BirdLeader();
        if (player && leader && cooldown <= 0 && leader->transform()->position().y < p_line &&
            leader->m_physicsBody->velocity().y < 0.f) {
            player->Touch();
            cooldown = 12;
        }
        --cooldown;
        p_frame();
    }
}

} // namespace TestSupport
