// The program's loop: sets up the services, opens the first scene and runs frames until done.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "app/AppHooks.h"
#include "app/CalendarClock.h"
#include "app/DataFolderLock.h"
#include "app/DeviceServices.h"
#include "app/Replay.h"
#include "app/autopilot/Bot.h"
#include "app/autopilot/InputScript.h"
#include "app/autopilot/RunReport.h"
#include "core/CryptoSystem.h"
#include "core/LanguageManager.h"
#include "core/RequiredContent.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Utils.h"
#include "platform/audio/AudioDevice.h"
#include "platform/data/ContentCheck.h"
#include "platform/data/Data.h"
#include "platform/data/Resources.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SessionReset.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/DesktopVideoAds.h"
#include "presentation/SocialGameSystem.h"

namespace Tavvik {

namespace {

// Draws every camera once the frame's updates are done.
class FrameDrawer final : public Engine::RuntimeSystem {
public:
    FrameDrawer() : RuntimeSystem(Engine::SystemOrder::Drawing) {}
    void Render() override {
        if (Engine::Graphics::initialized())
            Engine::Graphics::RenderFrame();
    }
};

// How long a headless script plays on after its last line (ten seconds of frames).
constexpr long kScriptTailFrames = 600;

// Headless play without a limit of frames or seconds would never end if nothing quits: the
// autopilot or a script gets an hour of game time (the script ends sooner, ten seconds after its
// last line), half an hour a run with --runs, anything else ten seconds. --help says the same.
long HeadlessCap(const AppConfig& c) {
    if (!c.script.empty() || c.bot)
        return c.runs > 0 ? 60L * 60 * 30 * c.runs : 60L * 60 * 60;
    return 600;
}

int Loop(const AppConfig& c, Engine::Runtime& runtime) {
    using namespace Engine;
    const long frameLimit = c.frames > 0    ? c.frames
                            : c.seconds > 0 ? std::lround(c.seconds * 60.0)
                            : c.headless    ? HeadlessCap(c)
                                            : 0;
    if (c.headless) {
        // A script without a limit or a quit of its own ends ten seconds after its last line.
        const bool limited = c.frames > 0 || c.seconds > 0;
        const bool scriptEnds = !limited && !c.script.empty() && !c.bot;
        long scriptEnd = -1;
        long frame = 0;
        for (; frame < frameLimit && !Application::quitRequested(); ++frame) {
            runtime.Frame(1.f / 60.f);
            if (scriptEnds && scriptEnd < 0 && InputScript::finished())
                scriptEnd = frame + kScriptTailFrames;
            if (scriptEnd >= 0 && frame >= scriptEnd) {
                std::fprintf(stderr,
                             "tavvik: the script has no quit: stopping %.1f s after its last line, "
                             "at %.1f s\n",
                             kScriptTailFrames / 60.0, Time::realtimeSinceStartup);
                return 0;
            }
        }
        // A cap that cuts an autopilot or script session short says so: a report with fewer runs
        // than asked must not look like a finished session.
        if (frame >= frameLimit && !limited && (c.bot || !c.script.empty()))
            std::fprintf(stderr,
                         "tavvik: stopped after %.0f minutes of game time, the cap of headless "
                         "play without --frames or --seconds\n",
                         static_cast<double>(frameLimit) / 3600.0);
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
        if (c.seconds > 0 && Time::realtimeSinceStartup >= c.seconds)
            break;
        // Sleep off what is left of the frame; vsync does the rest.
        if (Application::targetFrameRate > 0) {
            double budget = 1.0 / Application::targetFrameRate;
            double spent = clock.Seconds() - now;
            if (spent < budget)
                std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
        }
    }
    return 0;
}

} // namespace

int Run(const AppConfig& c, ReplayPlayer* p_player) {
    using namespace Engine;
    if (c.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // A session starts from what a fresh process has, however many ran in this one before.
    SessionReset::Run();
    Application::isHeadless = c.headless;
    try {
        if (!c.contentDir.empty())
            Resources::SetContentRoot(c.contentDir);
        if (!c.lang.empty()) {
            auto language = LanguageManager::ParseLanguage(c.lang);
            if (!language || *language == SystemLanguage::Unknown) {
                std::fprintf(stderr, "tavvik: --lang: unknown language \"%s\"; one of: %s\n",
                             c.lang.c_str(), LanguageManager::AllLanguageNames().c_str());
                return 2;
            }
            LanguageManager::SetDeviceLanguageOverride(*language);
        }
        // Before the first scene: the new record's first gift is timed by this clock.
        CalendarClock::Install(c.headless, c.epoch);
        const unsigned seed = c.seed.value_or(static_cast<unsigned>(std::random_device{}()));
        Random::InitState(seed);
        if (!c.script.empty())
            InputScript::Load(c.script);
        if (!c.dataDir.empty())
            Application::SetPersistentDataPath(c.dataDir);
        // Before anything reads or writes the data folder: one writer at a time.
        DataFolderLock dataLock;
        if (!c.checkContent)
            dataLock.Take();
        // The player's settings, with the command line's choices over them for this session.
        if (c.checkContent)
            Settings::Current() = Settings();
        else
            SettingsFile::Load(Application::persistentDataPath());
        if (c.analytics)
            SettingsFile::OverrideAnalytics(*c.analytics);
        if (c.leaderboard)
            SettingsFile::OverrideLeaderboard(*c.leaderboard);
        DesktopShareSheet::SetFolderOverride(c.shareDir);
        VideoAdService::Install(std::make_unique<DesktopVideoAds>(
            DesktopVideoAds::ParseMode(c.videos).value_or(DesktopVideoAds::Mode::Ready)));
        if (c.headless)
            AudioDevice::OpenSilent();
        else
            AudioDevice::Open();
        if (c.hasSafeArea)
            Screen::SetSafeAreaInsets(c.safeArea.top, c.safeArea.bottom, c.safeArea.left,
                                      c.safeArea.right);
        Runtime runtime;
        runtime.AddSystem(Input::system());
        DeviceServices services(c);
        // Every run from the first scene on is reported; --runs ends the game after that many.
        std::string reportError;
        if (!RunReport::Open(c.report, &reportError)) {
            std::fprintf(stderr, "tavvik: --report: %s\n", reportError.c_str());
            return 2;
        }
        RunReport::SetRunLimit(c.runs);
        if (c.bot)
            Bot::Install();
        if (!Graphics::Init(c.headless, c.width, c.height)) {
            std::fprintf(stderr, "tavvik: cannot open a %s\n",
                         c.headless ? "drawing surface" : "window");
            return 1;
        }
        // Content the game cannot do without is checked every time; the dev build (and
        // --check-content) loads every file, so a broken one is found before play reaches it.
#ifdef TAVVIK_CHECK_CONTENT_AT_START
        const bool checkAll = true;
#else
        const bool checkAll = c.checkContent;
#endif
        std::vector<std::string> broken =
            checkAll ? ContentCheck::All() : std::vector<std::string>{};
        ContentCheck::AddNew(broken, RequiredContent::Missing());
        if (!broken.empty() || c.checkContent) {
            for (const std::string& e : broken)
                std::fprintf(stderr, "tavvik: bad content: %s\n", e.c_str());
            if (c.checkContent && broken.empty())
                std::printf("tavvik: the content in %s is sound\n",
                            Resources::ContentRoot().string().c_str());
            runtime.Clear();
            Graphics::Shutdown();
            AudioDevice::Close();
            return broken.empty() ? 0 : 2;
        }
        Graphics::WarmUp();
        FrameDrawer drawer;
        runtime.AddSystem(&drawer);
        // The first scene carries the app root and the services; --scene goes on from it to
        // the named scene at once.
        const std::string first = "SceneInit";
        // Recorded from the first scene on: always for a shared board, whose scores keep their
        // replays, and for --record.
        std::unique_ptr<ReplayRecorder> recorder;
        if (!p_player && (!c.record.empty() || Settings::Current().leaderboard != "local"))
            recorder = std::make_unique<ReplayRecorder>(seed, Utils::Timestamp(), Graphics::width(),
                                                        Graphics::height());
        runtime.LoadSceneImmediate(first);
        if (!c.scene.empty() && c.scene != first)
            runtime.LoadSceneImmediate(c.scene);
        if (recorder) {
            recorder->Start();
            SocialGameSystem::SetReplaySource([raw = recorder.get()] { return raw->Current(); });
        }
        int code = 0;
        if (p_player) {
            p_player->Start();
            const std::optional<int> score = p_player->Play();
            if (score)
                std::printf("score %d (recorded %d)\n", *score, p_player->replay().score);
            else
                std::printf("the run never ended (recorded score %d)\n", p_player->replay().score);
            code = score && *score == p_player->replay().score ? 0 : 3;
        } else {
            code = Loop(c, runtime);
        }
        SocialGameSystem::SetReplaySource(nullptr);
        if (recorder && !c.record.empty()) {
            std::string error;
            if (!recorder->Write(c.record, &error)) {
                std::fprintf(stderr, "tavvik: --record: %s\n", error.c_str());
                code = code == 0 ? 1 : code;
            }
        }
        recorder.reset();
        Bot::Uninstall();
        RunReport::Close(); // while the last run's scene is still there to ask
        // Closing counts as going to the background first, so nothing earned is lost (a window
        // close has already sent it through Input).
        if (!Input::paused())
            runtime.SendApplicationPause(true);
        if (!c.screenshot.empty() && !Graphics::SaveScreenshot(c.screenshot)) {
            std::fprintf(stderr, "tavvik: could not write the screenshot %s\n",
                         c.screenshot.c_str());
            code = 1;
        }
        // A script's screenshot that failed fails the run the same way (its error is logged).
        if (Graphics::FailedScreenshots() > 0)
            code = 1;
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
    } catch (const std::exception& e) {
        // Anything else thrown while loading (the JSON library, a conversion) is still one line
        // and exit code 2, never an abort.
        std::string what = e.what();
        for (char& ch : what)
            if (ch == '\n')
                ch = ' ';
        std::fprintf(stderr, "tavvik: %s\n", what.c_str());
        return 2;
    }
}

int RunApp(const AppConfig& p_config) {
    if (p_config.verify.empty())
        return Run(p_config, nullptr);
    // A replay plays headless with what it recorded, in a data folder of its own: the player's
    // own save is never read or written.
    std::ifstream in(p_config.verify);
    if (!in) {
        std::fprintf(stderr, "tavvik: --verify: cannot read %s\n", p_config.verify.c_str());
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<ReplayPlayer> player;
    try {
        player.emplace(Replay::FromJson(text));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavvik: --verify: %s: %s\n", p_config.verify.c_str(), e.what());
        return 2;
    }
    AppConfig c = p_config;
    c.headless = true;
    c.seed = player->replay().seed;
    c.epoch = player->replay().epoch;
    c.width = player->replay().width;
    c.height = player->replay().height;
    c.analytics = false;
    c.leaderboard = "local";
    c.bot = false;
    c.script.clear();
    char pattern[] = "/tmp/tavvik-verify-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (!folder) {
        std::fprintf(stderr, "tavvik: --verify: cannot make a data folder\n");
        return 1;
    }
    c.dataDir = folder;
    const int code = Run(c, &*player);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return code;
}

} // namespace Tavvik
