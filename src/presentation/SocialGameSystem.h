#pragma once
// The leaderboard's link to the game services: signs the player in at start-up, reports the score
// of every run and opens the leaderboard screen. Signed out, reports and the screen are skipped and
// nothing is kept for later. The board is the configured leaderboard of GameData.
#include <functional>
#include <string>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class SocialGameSystem : public Engine::Component {
public:
    // The leaderboard screen that ShowLeaderboard opens.
    Engine::TemplateRef m_screen{"LeaderboardScreen"};

    static SocialGameSystem* Instance() { return _instance.Get(); }

    // p_leaderboard empty: the configured board. The replay, when given, is kept beside the score
    // on boards that keep replays.
    static void ReportScore(int p_score, const std::string& p_leaderboard,
                            const std::string& p_replay = {});
    static void ShowLeaderboard();
    // The board the game reports to: GameData's configured identifier.
    static std::string ConfiguredBoard();
    static bool IsSignedIn();
    // Scores asked to be reported in this process (signed in or not), and those sent whose answer
    // has not come yet: a session that ends after a run waits for its report.
    static int ReportsAsked() { return _reportsAsked; }
    static int ReportsPending() { return _reportsPending; }
    // Where a reported score's replay comes from (the session's recorder); empty: no replay.
    static void SetReplaySource(std::function<std::string()> p_source) {
        _replaySource = std::move(p_source);
    }

    void ProcessAuthentication(bool p_success);
    // Signs in to the services in use again (the player chose another board).
    static void SignIn();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Back to what a fresh process starts with (a new session of the program).
    static void ResetSession();
    static void Reflect(Engine::TypeBuilder<SocialGameSystem>& p_type);

private:
    static inline Engine::Ref<SocialGameSystem> _instance;
    static inline std::function<std::string()> _replaySource;
    static inline int _reportsAsked = 0;
    static inline int _reportsPending = 0;
};

// Behind the leaderboard button: opens the leaderboard screen.
class Leaderboard : public Engine::Component {
public:
    void Open();
    static void Reflect(Engine::TypeBuilder<Leaderboard>& p_type);
};

} // namespace Tavvik
