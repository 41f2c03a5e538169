#include "app/autopilot/RunReport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/Events.h"
#include "core/Game.h"
#include "core/GameData.h"
#include "core/NotificationSystem.h"
#include "core/SkinSetting.h"
#include "missions/MissionSystem.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/ShareSheet.h"
#include "presentation/SocialGameSystem.h"
#include "rewards/GiftSystem.h"
#include "run/Bird.h"
#include "run/GameController.h"
#include "run/GameplayController.h"

namespace Tavvik {

namespace {

// Lives for as long as the report is open, across scene loads: it listens to the run's events
// and, at the end of every frame, looks at the flock.
class Watcher final : public Engine::Object, public Engine::RuntimeSystem {
public:
    Watcher() : RuntimeSystem(Engine::SystemOrder::Report) {}
    std::FILE* file = nullptr;
    bool ownsFile = false;
    int runLimit = 0;
    // Once the runs asked for have ended: the leaderboard reports counted then (-1: not ending),
    // and the frames waited since for the last run's report.
    int quitMark = -1;
    int quitWaited = 0;
    static constexpr int QuitWaitFrames = 600;
    std::vector<RunResult> results;

    bool active = false; // a run has started and its line is not written yet
    bool causeFrozen = false;
    RunResult current;
    int missionsAtOpen = MissionSystem::ClaimCount(); // missions claimed before the report opened
    int giftsAtOpen = GiftSystem::ClaimCount();       // gifts paid before the report opened
    int minigames = 0;                                // minigames started in the session
    void HandleEvent(const MinigameStartEvent&) { ++minigames; }

    void HandleEvent(const StartGameEvent& p_event) {
        if (!p_event.m_delay || quitMark >= 0)
            return; // each start is announced twice; the first one launches
        if (active)
            Write(Finish("quit")); // a run that never reached its result
        active = true;
        causeFrozen = false;
        current = RunResult{};
        current.run = static_cast<int>(results.size()) + 1;
        current.maxFlock = GameplayController::BirdCount();
    }
    void HandleEvent(const JoinEvent&) {
        if (active && !GameController::IsGameOver())
            ++current.joined;
    }
    void HandleEvent(const CollectEvent&) {
        if (active)
            ++current.coins;
    }
    void HandleEvent(const KillEvent& p_event) {
        if (!active || causeFrozen)
            return;
        const bool fell = p_event.m_bird && p_event.m_bird->IsAlive() &&
                          p_event.m_bird->transform()->position().y < Bird::Floor;
        current.end = fell ? "fall" : "obstacle";
        // The death that emptied the flock names the cause; later deaths of free birds do not.
        if (GameController::IsGameOver())
            causeFrozen = true;
    }
    void HandleEvent(const GameOverEvent& p_event) {
        if (!active)
            return;
        RunResult result = Finish(current.end.empty() ? "obstacle" : current.end);
        result.score = p_event.m_score;
        Write(result);
        // The last run asked for still goes to the leaderboard: the game-over screen reports it
        // as it starts, on the next frame, and the answer comes later still.
        if (runLimit > 0 && static_cast<int>(results.size()) >= runLimit && quitMark < 0) {
            quitMark = SocialGameSystem::ReportsAsked();
            quitWaited = 0;
        }
    }

    void EndFrame() override {
        if (quitMark >= 0) {
            const bool reported = SocialGameSystem::ReportsAsked() > quitMark &&
                                  SocialGameSystem::ReportsPending() == 0;
            // A screen that reports nothing never holds the session for more than a while.
            if (reported || ++quitWaited >= QuitWaitFrames) {
                quitMark = -1;
                Engine::Application::Quit();
            }
        }
        if (!active)
            return;
        if (GameController::IsGameOver()) {
            if (!current.end.empty())
                causeFrozen = true;
            return;
        }
        if (GameController::IsStarted())
            current.maxFlock = std::max(current.maxFlock, GameplayController::BirdCount());
    }

    // ---- videos and shares: watched to the end, and pictures the share sheet took ----
    int videos = 0;
    int sharesAtOpen = Engine::ShareSheet::SharesMade();
    void HandleEvent(const VideoAdCompleteEvent& p_event) {
        if (p_event.m_complete)
            ++videos;
    }
    void AddVideoAndShareCounts(RunReport::Counts& p_counts) const {
        p_counts.emplace_back("videos", videos);
        p_counts.emplace_back("shares", Engine::ShareSheet::SharesMade() - sharesAtOpen);
    }

    RunResult Finish(const std::string& p_end) {
        RunResult result = current;
        result.end = p_end;
        result.score = GameController::Score();
        result.seconds = GameController::CurrentTime();
        active = false;
        return result;
    }

    void Write(const RunResult& p_result) {
        results.push_back(p_result);
        if (!file)
            return;
        std::string line = RunReport::FormatLine(p_result) + "\n";
        std::fputs(line.c_str(), file);
        std::fflush(file);
    }
};

std::unique_ptr<Watcher>& TheWatcher() {
    static std::unique_ptr<Watcher> watcher;
    return watcher;
}

// What the last closed report held, for whoever asks after the session.
std::vector<RunResult>& LastResults() {
    static std::vector<RunResult> results;
    return results;
}

std::string Escape(const std::string& p_text) {
    std::string out;
    for (char c : p_text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string CountsText(const RunReport::Counts& p_counts) {
    std::string text;
    for (const auto& [key, count] : p_counts)
        text += ",\"" + Escape(key) + "\":" + std::to_string(count);
    return text;
}

// ---- between runs: what the session did, in the summary's order ---------------------------------
// Each part of the game between runs adds its count here.
RunReport::Counts SessionCounts(const Watcher& p_watcher) {
    RunReport::Counts counts;
    counts.emplace_back("missions", MissionSystem::ClaimCount() - p_watcher.missionsAtOpen);
    counts.emplace_back("gifts", GiftSystem::ClaimCount() - p_watcher.giftsAtOpen);
    int owned = 0;
    for (const SkinSetting& skin : Game::Data().m_skins)
        owned += skin.IsOwned() ? 1 : 0;
    counts.emplace_back("skins", owned);
    counts.emplace_back("minigames", p_watcher.minigames);
    p_watcher.AddVideoAndShareCounts(counts);
    return counts;
}

std::string Fixed1(double p_value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", p_value);
    return buffer;
}

} // namespace

bool RunReport::Open(const std::string& p_path, std::string* p_error) {
    Close();
    LastResults().clear();
    auto watcher = std::make_unique<Watcher>();
    if (p_path == "-") {
        watcher->file = stdout;
    } else if (!p_path.empty()) {
        watcher->file = std::fopen(p_path.c_str(), "w");
        if (!watcher->file) {
            if (p_error)
                *p_error = "cannot write the report \"" + p_path + "\": " + std::strerror(errno);
            return false;
        }
        watcher->ownsFile = true;
    }
    NotificationSystem::Subscribe(watcher.get());
    if (Engine::Runtime::Exists())
        Engine::Runtime::Get().AddSystem(watcher.get());
    TheWatcher() = std::move(watcher);
    return true;
}

void RunReport::SetRunLimit(int p_runs) {
    if (Watcher* w = TheWatcher().get())
        w->runLimit = std::max(p_runs, 0);
}

bool RunReport::IsOpen() {
    return TheWatcher() != nullptr;
}

void RunReport::Close() {
    std::unique_ptr<Watcher>& watcher = TheWatcher();
    if (!watcher)
        return;
    if (watcher->active) {
        std::string end = GameController::IsGameOver() && !watcher->current.end.empty()
                              ? watcher->current.end
                              : "quit";
        watcher->Write(watcher->Finish(end));
    }
    if (watcher->file) {
        std::string line = FormatSummary(watcher->results, SessionCounts(*watcher)) + "\n";
        std::fputs(line.c_str(), watcher->file);
        std::fflush(watcher->file);
        if (watcher->ownsFile)
            std::fclose(watcher->file);
    }
    if (Engine::Runtime::Exists())
        Engine::Runtime::Get().RemoveSystem(watcher.get());
    LastResults() = std::move(watcher->results);
    watcher.reset(); // its bus entries go with its life
}

const std::vector<RunResult>& RunReport::Results() {
    return TheWatcher() ? TheWatcher()->results : LastResults();
}

std::string RunReport::FormatLine(const RunResult& p_result) {
    return "{\"run\":" + std::to_string(p_result.run) +
           ",\"score\":" + std::to_string(p_result.score) +
           ",\"seconds\":" + Fixed1(p_result.seconds) +
           ",\"coins\":" + std::to_string(p_result.coins) +
           ",\"max_flock\":" + std::to_string(p_result.maxFlock) +
           ",\"joined\":" + std::to_string(p_result.joined) + ",\"end\":\"" + Escape(p_result.end) +
           "\"}";
}

std::string RunReport::FormatSummary(const std::vector<RunResult>& p_results,
                                     const Counts& p_counts) {
    int best = 0;
    double scores = 0, seconds = 0;
    for (const RunResult& r : p_results) {
        best = std::max(best, r.score);
        scores += r.score;
        seconds += r.seconds;
    }
    const double n = p_results.empty() ? 1.0 : static_cast<double>(p_results.size());
    return "{\"summary\":true,\"runs\":" + std::to_string(p_results.size()) +
           ",\"best\":" + std::to_string(best) + ",\"mean_score\":" + Fixed1(scores / n) +
           ",\"mean_seconds\":" + Fixed1(seconds / n) + CountsText(p_counts) + "}";
}

} // namespace Tavvik
