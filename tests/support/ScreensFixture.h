#pragma once
// The run's screens over the game's own content: a runtime with input, an offscreen frame, a save
// folder of its own, and a recorder of the events the screens publish. A run can be made in code
// (a run controller and the pause menu's template) or the whole game scene loaded.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/autopilot/InputScript.h"
#include "core/CryptoSystem.h"
#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "core/UserData.h"
#include "platform/data/Instantiate.h"
#include "platform/data/ObjectPool.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "presentation/BlurSystem.h"
#include "run/GameController.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace ScreensTest {

using namespace Tavvik;
using Engine::GameObject;
using Engine::Vector2;

// What the screens announce, with the real and game time it came at.
class Recorder : public Engine::Component {
public:
    struct Entry {
        std::string what;
        double realTime;
        double gameTime;
    };
    std::vector<Entry> entries;

    void Awake() override { NotificationSystem::Subscribe(this); }
    void HandleEvent(const PauseEvent& e) {
        Add(std::string("Pause:") + std::string(ToString(e.m_state)));
    }
    void HandleEvent(const PopupDisplayEvent&) { Add("PopupDisplay"); }
    void HandleEvent(const PopupHideEvent&) { Add("PopupHide"); }
    void HandleEvent(const GameOverEvent&) { Add("GameOver"); }
    void HandleEvent(const CurrencyUpdateEvent&) { Add("Currency"); }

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
    void Add(const std::string& p_what) {
        entries.push_back({p_what, Engine::Time::realtimeSinceStartup, Engine::Time::time});
    }
};

class Fixture : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::Screen::SetSafeAreaInsets(0, 0, 0, 0);
        ASSERT_TRUE(Engine::Graphics::Init(true, 540, 960));
        ::setenv(CryptoSystem::KeyVariable, "Screens-test-key-0123456789abcde", 1);
        UserData::SetDataFolder(folder.string());
        Game::User() = UserData();
        GameController::SetPreviousBestScore(0);
        PollInput();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        ::unsetenv(CryptoSystem::KeyVariable);
    }

    TestSupport::TempFolder folder{"screens"};

    // Runs frames until the condition holds or p_seconds of real time have passed.
    template <class F> bool RunUntil(F p_done, float p_seconds) {
        for (int i = 0; i < static_cast<int>(p_seconds * 60.f); ++i) {
            if (p_done())
                return true;
            Frames(1);
        }
        return p_done();
    }
    void Script(const std::string& p_text) { Tavvik::InputScript::LoadText(p_text, "screens.txt"); }

    Recorder* Record() {
        if (!_recorder)
            _recorder.Reset(GameObject::Create("Recorder")->AddComponent<Recorder>());
        return _recorder.Get();
    }

    // A run controller showing the real game-over screen, a blur service, and the run's pause
    // screen from its template.
    GameController* MakeRun() {
        GameObject::Create("BlurSystem")->AddComponent<BlurSystem>();
        auto* game = GameObject::Create("GameController")->AddComponent<GameController>();
        game->m_gameOver = Engine::TemplateRef{"GameOver"};
        Engine::Instantiate("PauseMenu");
        return game;
    }
    // Starts the run and plays it for p_seconds of game time.
    void StartAndPlay(float p_seconds) {
        GameController::StartGame();
        Seconds(p_seconds);
    }

    // The screen point of an interface object's centre, after layout.
    static Vector2 Centre(GameObject* p_object) {
        Engine::Canvas::ForceUpdateCanvases();
        Vector2 c[4];
        p_object->GetComponent<Engine::RectTransform>()->GetWorldCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
    // A tap on a screen point, through the same script path the game's --script uses: a press
    // and, a frame later, the release.
    void Tap(Vector2 p_screen) {
        const Engine::Rect area = Engine::Graphics::gameArea();
        const float x = (p_screen.x - area.x) / area.width * 1080.f;
        const float y = (1.f - (p_screen.y - area.y) / area.height) * 1920.f;
        Script(Now() + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n");
        Frames(3);
    }
    void Tap(GameObject* p_object) { Tap(Centre(p_object)); }
    void Key(const std::string& p_name) {
        Script(Now() + " key " + p_name + "\n");
        Frames(1);
    }

    static GameObject* Find(const std::string& p_path) { return GameObject::Find(p_path); }

private:
    // The script time of the next frame.
    static std::string Now() { return std::to_string(Engine::Time::unscaledTime + 1e-4); }
    Engine::Ref<Recorder> _recorder;
};

} // namespace ScreensTest
