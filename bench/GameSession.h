#pragma once
// The game as `tavvik --headless --bot` runs it: offscreen drawing at 540x960 (or another frame
// size), silent audio, the input system, the autopilot, and the first scene of the build, with its
// save in a folder of its own. Benchmarks drive its frames; what the game logs is written out when
// the session ends.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "LogBuffer.h"
#include "app/autopilot/Bot.h"
#include "platform/audio/AudioDevice.h"
#include "platform/data/ObjectPool.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"

class GameSession {
public:
    explicit GameSession(unsigned p_seed = 1, int p_width = 540, int p_height = 960) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        Engine::Application::isHeadless = true;
        Engine::Time::Reset();
        Engine::Random::InitState(p_seed);
        Engine::Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
        Engine::SceneLoader::Install();
        char pattern[] = "/tmp/tavvik-bench-XXXXXX";
        _folder = ::mkdtemp(pattern);
        Engine::Application::SetPersistentDataPath(_folder.string());
        Engine::AudioDevice::OpenSilent();
        _runtime.AddSystem(Engine::Input::system());
        Tavvik::Bot::Install();
        ok = Engine::Graphics::Init(true, p_width, p_height);
        if (!ok)
            return;
        Engine::Graphics::WarmUp();
        _runtime.AddSystem(Engine::Graphics::system());
        _runtime.LoadSceneImmediate("SceneInit");
    }
    ~GameSession() {
        Tavvik::Bot::Uninstall();
        _runtime.Clear();
        Engine::ObjectPool::Clear();
        _runtime.RemoveSystem(Engine::Graphics::system());
        _runtime.RemoveSystem(Engine::Input::system());
        Engine::Graphics::Shutdown();
        Engine::AudioDevice::Close();
        std::filesystem::remove_all(_folder);
    }
    void Frame() { _runtime.Frame(1.f / 60.f); }
    Engine::Runtime& runtime() { return _runtime; }

    bool ok = false;

private:
    LogBuffer _log; // made before the runtime, gone after it
    Engine::Runtime _runtime;
    std::filesystem::path _folder;
};
