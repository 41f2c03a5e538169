#pragma once
// A live runtime over the game's content with a run controller and a flock controller made in
// code, so that the level's behaviours can be driven frame by frame.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/data/CurveData.h"
#include "platform/runtime/GameObject.h"
#include "platform/data/ObjectPool.h"
#include "platform/physics/Physics2D.h"
#include "platform/math/Random.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/data/SceneLoader.h"
#include "platform/runtime/Time.h"
#include "run/Bird.h"
#include "run/GameController.h"
#include "run/GameplayController.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"

namespace LevelTest {

using namespace Engine;
using namespace Tavvik;

inline constexpr float kFrame = 1.f / 60.f;

class LevelFixture : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        seed = 4242;
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
    }

    // The run's controllers, not started; the speed factor is p_coefSpeed all run long.
    // One bird at p_leader leads the flock (and the flock stands where it is): a flock without a
    // leader would answer the last position any earlier flock had.
    void MakeRun(float p_coefSpeed = 1.f, Vector2 p_flapCoef = {3.f, 6.5f},
                 std::optional<Vector3> p_leader = Vector3{0, 0, 0}) {
        GameObject* run = GameObject::Create("Run");
        run->AddComponent<GameController>();
        auto* flock = run->AddComponent<GameplayController>();
        if (p_leader) {
            leader = Object("Leader", *p_leader)->AddComponent<Bird>();
            flock->m_birds.emplace_back(leader);
        }
        flock->m_coefSpeed = AnimationCurve::Constant(0, 1, p_coefSpeed);
        flock->m_coefGravity = AnimationCurve::Constant(0, 2, 1);
        player = run->AddComponent<PlayerController>();
        player->m_flapCoef = p_flapCoef;
        runtime.Frames(1); // the flock controller takes office in Start
    }
    void StartRun() { GameController::StartGame(); }
    void Frames(int p_count) { runtime.Frames(p_count, kFrame); }
    void Seconds(float p_seconds) { Frames(static_cast<int>(p_seconds * 60.f + 0.5f)); }

    static GameObject* Object(const std::string& p_name, Vector3 p_position = {}) {
        GameObject* o = GameObject::Create(p_name);
        o->transform()->SetPosition(p_position);
        return o;
    }

    PlayerController* player = nullptr;
    Bird* leader = nullptr;
};

} // namespace LevelTest
