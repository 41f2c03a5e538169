#pragma once
// Counts the current mission's progress for the goals measured from what happens in a run: coins,
// birds joining, flock size, taps, thunder clouds and speed-weighted flight time. Made once by the
// mission system from its template, it survives every scene load and stays on the bus. It keeps
// nothing of its own: the progress lives in the mission.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class Mission;
class MissionData;

class MissionObserver : public Engine::Component {
public:
    void HandleEvent(const CloudThunderEvent& p_event);
    void HandleEvent(const FlapEvent& p_event);
    void HandleEvent(const CollectEvent& p_event);
    void HandleEvent(const JoinEvent& p_event);
    void HandleEvent(const KillEvent& p_event);

    void Awake() override;
    void Update() override;

    // The conditions of a definition as they stand now; a condition whose flag is off holds.
    static bool SkinHolds(const MissionData& p_data, const Mission& p_mission);
    static bool ActionHolds(const MissionData& p_data);
    static bool ContextHolds(const MissionData& p_data);

    static void Reflect(Engine::TypeBuilder<MissionObserver>& p_type);
};

} // namespace Tavvik
