// The program's loop: sets up the services, opens the first scene and runs frames until done.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

#include "app/AppHooks.h"
#include "app/CalendarClock.h"
#include "core/CryptoSystem.h"
#include "platform/runtime/Application.h"
#include "platform/data/Data.h"
#include "platform/audio/AudioDevice.h"
#include "platform/render/Graphics.h"
#include "platform/input/Input.h"
#include "platform/runtime/Log.h"
#include "platform/math/Random.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/DesktopVideoAds.h"
#include "presentation/LanguageManager.h"
#include "app/autopilot/Bot.h"
#include "app/autopilot/InputScript.h"
#include "app/autopilot/RunReport.h"

namespace Tavvik {

namespace {

// Draws every camera once the frame's updates are done.
class FrameDrawer final : public Engine::RuntimeSystem {
public:
    void Render() override {
        if (Engine::Graphics::initialized()) Engine::Graphics::RenderFrame();
    }
};

// How long a headless script plays on after its last line (ten seconds of frames).
constexpr long kScriptTailFrames = 600;

int Loop(const AppConfig& c, Engine::Runtime& runtime) {
    using namespace Engine;
    const bool limited = c.frames > 0 || c.seconds > 0;
    // Headless runs without a limit, a script or a bot would never end: ten seconds of play.
    const long frameLimit = c.frames > 0 ? c.frames
                            : c.seconds > 0 ? static_cast<long>(c.seconds * 60.0 + 0.5)
                            : (c.headless && c.script.empty() && !c.bot) ? 600
                            : c.headless ? 60L * 60 * 60 : 0;
    if (c.headless) {
        // A script without a limit or a quit of its own ends ten seconds after its last line.
        const bool scriptEnds = !limited && !c.script.empty() && !c.bot;
        long scriptEnd = -1;
        for (long frame = 0; (frameLimit == 0 || frame < frameLimit) && !Application::quitRequested(); ++frame) {
            runtime.Frame(1.f / 60.f);
            if (scriptEnds && scriptEnd < 0 && InputScript::finished()) scriptEnd = frame + kScriptTailFrames;
            if (scriptEnd >= 0 && frame >= scriptEnd) {
                std::fprintf(stderr, "tavvik: the script has no quit: stopping %.1f s after its last line, at %.1f s\n",
                             kScriptTailFrames / 60.0, Time::realtimeSinceStartup);
                break;
            }
        }
        return 0;
    }
    RealClock clock;
    double last = clock.Seconds();
    long frame = 0;
    while (!Application::quitRequested() && (frameLimit == 0 || frame < frameLimit)) {
        double now = clock.Seconds();
        float dt = static_cast<float>(now - last);
        last = now;
        runtime.Frame(dt);
        ++frame;
        if (c.seconds > 0 && Time::realtimeSinceStartup >= c.seconds) break;
        // Sleep off what is left of the frame; vsync does the rest.
        if (Application::targetFrameRate > 0) {
            double budget = 1.0 / Application::targetFrameRate;
            double spent = clock.Seconds() - now;
            if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
        }
    }
    return 0;
}

} // namespace

int RunApp(const AppConfig& c) {
    using namespace Engine;
    if (c.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    Application::isHeadless = c.headless;
    try {
        if (!c.contentDir.empty()) Resources::SetContentRoot(c.contentDir);
        if (!c.lang.empty()) {
            auto language = LanguageManager::ParseLanguage(c.lang);
            if (!language || *language == SystemLanguage::Unknown) {
                std::fprintf(stderr, "tavvik: --lang: unknown language \"%s\"; one of: %s\n", c.lang.c_str(),
                             LanguageManager::AllLanguageNames().c_str());
                return 2;
            }
            LanguageManager::SetDeviceLanguageOverride(*language);
        }
        // Before the first scene: the new record's first gift is timed by this clock.
        CalendarClock::Install(c.headless, c.epoch);
        Random::InitState(c.seed.value_or(static_cast<unsigned>(std::random_device{}())));
        if (!c.script.empty()) InputScript::Load(c.script);
        if (!c.dataDir.empty()) Application::SetPersistentDataPath(c.dataDir);
        DesktopShareSheet::SetFolderOverride(c.shareDir);
        VideoAdService::Install(std::make_unique<DesktopVideoAds>(
            DesktopVideoAds::ParseMode(c.videos).value_or(DesktopVideoAds::Mode::Ready)));
        if (c.headless)
            AudioDevice::OpenSilent();
        else
            AudioDevice::Open();
        if (c.hasSafeArea)
            Screen::SetSafeAreaInsets(c.safeArea.top, c.safeArea.bottom, c.safeArea.left, c.safeArea.right);
        Runtime runtime;
        runtime.AddSystem(Input::system());
        // Every run from the first scene on is reported; --runs ends the game after that many.
        std::string reportError;
        if (!RunReport::Open(c.report, &reportError)) {
            std::fprintf(stderr, "tavvik: --report: %s\n", reportError.c_str());
            return 2;
        }
        RunReport::SetRunLimit(c.runs);
        if (c.bot) Bot::Install();
        if (!Graphics::Init(c.headless, c.width, c.height)) {
            std::fprintf(stderr, "tavvik: cannot open a %s\n", c.headless ? "drawing surface" : "window");
            return 1;
        }
        FrameDrawer drawer;
        runtime.AddSystem(&drawer);
        // The first scene carries the app root and the services; --scene goes on from it to
        // the named scene at once.
        const std::string first = "SceneInit";
        runtime.LoadSceneImmediate(first);
        if (!c.scene.empty() && c.scene != first) runtime.LoadSceneImmediate(c.scene);
        int code = Loop(c, runtime);
        Bot::Uninstall();
        RunReport::Close(); // while the last run's scene is still there to ask
        // Closing counts as going to the background first, so nothing earned is lost (a window
        // close has already sent it through Input).
        if (!Input::paused()) runtime.SendApplicationPause(true);
        if (!c.screenshot.empty() && !Graphics::SaveScreenshot(c.screenshot)) code = 1;
        runtime.Clear();
        runtime.RemoveSystem(&drawer);
        runtime.RemoveSystem(Input::system());
        VideoAdService::Install(nullptr);
        Graphics::Shutdown();
        AudioDevice::Close();
        CalendarClock::Uninstall();
        return code;
    } catch (const ContentError& e) {
        std::fprintf(stderr, "tavvik: bad content: %s\n", e.what());
        return 2;
    } catch (const InputScriptError& e) {
        std::fprintf(stderr, "tavvik: bad script: %s\n", e.what());
        return 2;
    } catch (const ConfigurationError& e) {
        std::fprintf(stderr, "tavvik: bad configuration: %s\n", e.what());
        return 2;
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "tavvik: %s\n", e.what());
        return 2;
    }
}

} // namespace Tavvik
