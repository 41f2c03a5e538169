/*
 * Turns what happens in a run into progress on the current mission. The handlers and the frame
 * update start from Counting(), which gives nullptr unless the mission is open and the run is
 * being played, then test the goal and the conditions that apply to it. Event goals go through
 * MissionSystem::ProgressMission, which caps, announces and checks the new value. Goal2 grows a
 * little each frame, so it writes the progress itself and does its own announcing and checking.
 */
#include "missions/MissionObserver.h"

#include "core/Game.h"
#include "core/Mission.h"
#include "core/NotificationSystem.h"
#include "core/SkinSetting.h"
#include "core/UserData.h"
#include "missions/MissionSystem.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "run/BackgroundParallax.h"
#include "run/GameplayController.h"

namespace Tavvik {

namespace {

// The current mission when progress may be counted now, else nullptr.
Mission* Counting() {
    Mission* mission = Game::User().MissionCurrent();
    return MissionSystem::ShouldCheckMission(mission) ? mission : nullptr;
}

// ProgressMission takes the new total, not a step, so the one is added here: 4 is passed on as 5.
void AddOne(Mission* p_mission) {
    MissionSystem::ProgressMission(p_mission, p_mission->m_progression + 1.f);
}

} // namespace

bool MissionObserver::SkinHolds(const MissionData& p_data, const Mission& p_mission) {
    return !p_data.m_conditionSkin || GameplayController::BirdContains(p_mission.m_conditionSkin);
}
// With the flag on, the flock must be exactly one bird; a second bird suspends the counting.
bool MissionObserver::ActionHolds(const MissionData& p_data) {
    return !p_data.m_conditionAction || GameplayController::BirdCount() == 1;
}
bool MissionObserver::ContextHolds(const MissionData& p_data) {
    return !p_data.m_conditionContext || BackgroundParallax::Raining();
}

void MissionObserver::Awake() {
    // On the bus before any game scene's flock, which the bus then asks first: a join or a kill
    // reaches the observer once the flock has counted it.
    Engine::DontDestroyOnLoad(gameObject());
    NotificationSystem::Subscribe(this);
}

void MissionObserver::HandleEvent(const CollectEvent&) {
    Mission* mission = Counting();
    if (!mission)
        return;
    const MissionData& data = *mission->Data();
    if (data.m_goal == MissionGoal::Collect && SkinHolds(data, *mission) && ActionHolds(data) &&
        ContextHolds(data))
        AddOne(mission);
}

void MissionObserver::HandleEvent(const FlapEvent&) {
    Mission* mission = Counting();
    // Only the skin condition is asked for this goal; an action or context flag on the definition
    // has no effect here.
    if (mission && mission->Data()->m_goal == MissionGoal::Goal4 &&
        SkinHolds(*mission->Data(), *mission))
        AddOne(mission);
}

void MissionObserver::HandleEvent(const CloudThunderEvent&) {
    Mission* mission = Counting();
    if (mission && mission->Data()->m_goal == MissionGoal::Goal5 &&
        SkinHolds(*mission->Data(), *mission))
        AddOne(mission);
}

void MissionObserver::HandleEvent(const JoinEvent& p_event) {
    Mission* mission = Counting();
    if (!mission)
        return;
    const MissionData& data = *mission->Data();
    if (data.m_goal == MissionGoal::Goal1) {
        // With a skin condition only birds of that skin count.
        const int skin = p_event.m_skin ? p_event.m_skin->m_id : 0;
        // A bird without a skin counts as skin 0, so it matches a mission whose condition is 0 or
        // whose flag is off.
        if (!data.m_conditionSkin || skin == mission->m_conditionSkin)
            AddOne(mission);
    } else if (data.m_goal == MissionGoal::Goal3) {
        // The flock already holds the bird that joined.
        MissionSystem::ProgressMission(mission,
                                       static_cast<float>(GameplayController::BirdCount()));
    }
}

void MissionObserver::HandleEvent(const KillEvent&) {
    Mission* mission = Counting();
    // The flock size replaces the progress, so a loss lowers it: from 5 birds to 4 it goes from 5
    // to 4. A mission already reached is no longer counted and keeps its result.
    if (mission && mission->Data()->m_goal == MissionGoal::Goal3)
        MissionSystem::ProgressMission(mission,
                                       static_cast<float>(GameplayController::BirdCount()));
}

void MissionObserver::Update() {
    Mission* mission = Counting();
    if (!mission)
        return;
    const MissionData& data = *mission->Data();
    if (data.m_goal != MissionGoal::Goal2 || !SkinHolds(data, *mission) || !ActionHolds(data) ||
        !ContextHolds(data))
        return;
    // The step below may pass the target; success then comes on the next frame that still counts.
    if (mission->m_progression >= static_cast<float>(mission->GoalValue())) {
        MissionSystem::CheckMissionSuccess(mission);
        return;
    }
    const float old = mission->m_progression;
    mission->m_progression = old + Engine::Time::deltaTime * GameplayController::CoefSpeed();
    // Announced only when the whole part changes: 6.98 to 7.01 publishes, 7.01 to 7.03 does not.
    if (static_cast<int>(old) != static_cast<int>(mission->m_progression))
        NotificationSystem::Publish(MissionProgressionEvent(mission));
}

void MissionObserver::Reflect(Engine::TypeBuilder<MissionObserver>&) {}

ENGINE_REGISTER(MissionObserver)

} // namespace Tavvik
