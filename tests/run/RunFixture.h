#pragma once
// A live runtime over the game's own content, a data folder of its own, a seeded random source and
// a recorder of the run's events. Small builders make a flock in code; the scene tests load
// "SceneGame" and drive it with scripted taps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/CryptoSystem.h"
#include "core/Game.h"
#include "core/GameData.h"
#include "core/NotificationSystem.h"
#include "core/UserData.h"
#include "platform/runtime/Application.h"
#include "platform/render/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/input/Input.h"
#include "platform/data/Instantiate.h"
#include "platform/data/ObjectPool.h"
#include "platform/physics/Physics2D.h"
#include "platform/math/Random.h"
#include "platform/data/Resources.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/runtime/Runtime.h"
#include "platform/data/SceneLoader.h"
#include "platform/runtime/Time.h"
#include "run/Bird.h"
#include "run/GameController.h"
#include "run/GameplayController.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace RunTest {

using namespace Tavvik;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;

// Everything the run announces, with the game time and frame it came at.
class EventLog : public Engine::Component {
public:
    struct Entry {
        std::string what;
        double time;
        long frame;
        const void* bird = nullptr; // identity only: the bird may be gone by now
        float y = 0.f;              // the bird's height when it happened
    };
    std::vector<Entry> entries;
    GameOverEvent lastGameOver{0, false, 0, 0.f};

    void Awake() override { NotificationSystem::Subscribe(this); }
    void HandleEvent(const StartGameEvent& e) { Add(e.m_delay ? "StartDelay" : "Start"); }
    void HandleEvent(const FlapEvent&) { Add("Flap"); }
    void HandleEvent(const JoinEvent& e) { Add("Join", e.m_bird); }
    void HandleEvent(const KillEvent& e) {
        Add("Kill", e.m_bird);
        if (e.m_bird)
            entries.back().y = e.m_bird->transform()->position().y;
    }
    void HandleEvent(const CollectEvent&) { Add("Collect"); }
    void HandleEvent(const CloudThunderEvent&) { Add("Thunder"); }
    void HandleEvent(const GameOverEvent& e) {
        lastGameOver = e;
        Add("GameOver");
    }

    int Count(const std::string& p_what) const {
        int n = 0;
        for (const Entry& e : entries)
            n += e.what == p_what;
        return n;
    }
    const Entry* Last(const std::string& p_what) const {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->what == p_what)
                return &*it;
        return nullptr;
    }

private:
    void Add(const std::string& p_what, const void* p_bird = nullptr) {
        entries.push_back({p_what, Engine::Time::time, Engine::Time::frameCount, p_bird});
    }
};

class RunFixture : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ::setenv(CryptoSystem::KeyVariable, "Run-test-key-0123456789abcdefghi", 1);
        UserData::SetDataFolder(folder.string());
        Game::User() = UserData();
        PollInput();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        ::unsetenv(CryptoSystem::KeyVariable);
    }

    TestSupport::TempFolder folder{"run"};

    EventLog* Log() {
        if (!_log)
            _log.Reset(GameObject::Create("EventLog")->AddComponent<EventLog>());
        return _log.Get();
    }

    // A run controller, a flock controller with a frame, and a player controller, made in code.
    struct Flock {
        GameController* game = nullptr;
        GameplayController* flock = nullptr;
        PlayerController* player = nullptr;
        GameObject* frame = nullptr;
    };
    Flock MakeFlock(const std::vector<Vector2>& p_positions, Vector2 p_flapCoef = {3.f, 6.f}) {
        Flock f;
        f.game = GameObject::Create("GameController")->AddComponent<GameController>();
        f.player = GameObject::Create("Player")->AddComponent<PlayerController>();
        f.player->m_flapCoef = p_flapCoef;
        f.frame = GameObject::Create("Flock");
        f.flock = GameObject::Create("Gameplay")->AddComponent<GameplayController>();
        f.flock->m_movePlayer.Reset(f.frame->transform());
        f.flock->m_coefSpeed = Engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
        f.flock->m_coefGravity = Engine::AnimationCurve::Constant(0.f, 2.f, 1.f);
        for (Vector2 p : p_positions)
            f.flock->m_birds.emplace_back(MakeBird(p));
        return f;
    }
    Bird* MakeBird(Vector2 p_position, const std::string& p_template = "Bird") {
        GameObject* go =
            Engine::Instantiate(p_template, Vector3(p_position.x, p_position.y, 0.f), 0.f);
        return go->GetComponent<Bird>();
    }

private:
    Engine::Ref<EventLog> _log; // gone with its scene
};

} // namespace RunTest
