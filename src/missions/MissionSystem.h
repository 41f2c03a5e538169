#pragma once
// Draws, advances, completes, replaces and pays the player's one current mission. The first three
// missions are the definitions 1, 2 and 3 in that order; after them every definition comes once,
// in random order, before the stack of coming definitions is filled again, and the difficulty
// follows how many runs the player needed for the last mission. Survive and Score are measured
// here every frame; the other goals by the mission observer. One mission system lives for the
// whole process and survives scene loads; everything it keeps is static.
#include <array>

#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class Mission;

class MissionSystem : public Engine::Component {
public:
    static MissionSystem* Instance() { return _instance.Get(); }
    // The currency paid by the latest claim; 0 before any.
    static int LastReward() { return _lastReward; }
    // Missions claimed since the program started (the session's report).
    static int ClaimCount() { return _claimCount; }

    // Rewards in hundreds of coins, by missions completed modulo 50.
    static constexpr std::array<int, 50> missionReward = {
        1, 1, 1, 2, 1, 1, 1, 2, 1, 3, 1, 1, 1, 2, 1, 1, 1, 3, 1, 2, 1, 1, 2, 1, 1,
        2, 1, 1, 1, 3, 1, 1, 1, 1, 1, 5, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 2, 1, 2};
    static constexpr int FirstReward = 500;
    static constexpr int MaxDifficulty = 4;

    // Fills the empty stack of coming definitions.
    static void NewMissionStack();
    // Draws the next mission when there is no current one.
    static void NewMission();
    // Checks the current mission and draws one if there is none (start-up, a reset, each menu).
    static void RefreshMission();
    // Drops the current mission after a replacement video, one level easier.
    static void Replace();
    // Pays the reached current mission and draws the next; the amount paid, 0 for anything else.
    static int Claim(Mission* p_mission);
    // A new progress value, never above the target.
    static void ProgressMission(Mission* p_mission, float p_newProgression);
    // Marks the mission reached once its progress has met the target.
    static void CheckMissionSuccess(Mission* p_mission);
    // Whether progress may be counted now: an open mission and a run being played.
    static bool ShouldCheckMission(const Mission* p_mission);

    // The difficulty a stored value stands for, within 0..4.
    static int ClampDifficulty(int p_level);

    void HandleEvent(const StartGameEvent& p_event);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Back to what a fresh process starts with (a new session of the program).
    static void ResetSession();
    static void Reflect(Engine::TypeBuilder<MissionSystem>& p_type);

    static constexpr const char* ObserverTemplate = "MissionObserver";

private:
    static inline Engine::Ref<MissionSystem> _instance;
    static inline int _lastReward = 0;
    static inline int _claimCount = 0;
};

} // namespace Tavvik
