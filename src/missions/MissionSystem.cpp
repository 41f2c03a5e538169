/*
 * Keeps the player's current mission moving from draw to reward. NewMission takes a definition
 * from the stack, the frame update or the observer raises the progress, CheckMissionSuccess marks
 * it reached and counts it, and Claim pays and draws again. The mission, the stack, the count and
 * the difficulty live in the user record, so the static methods work without an instance; the
 * component adds the frame update and the start-of-run event. A reached mission stays current, and
 * blocks a new draw, until it is claimed or replaced.
 */
#include "missions/MissionSystem.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/Game.h"
#include "core/GameData.h"
#include "core/Mission.h"
#include "core/NotificationSystem.h"
#include "core/UserData.h"
#include "core/Utils.h"
#include "platform/data/Instantiate.h"
#include "platform/math/Random.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SessionReset.h"
#include "platform/runtime/Time.h"
#include "presentation/AudioSystem.h"
#include "run/GameController.h"

namespace Tavvik {

namespace {

// The app root refreshes the mission when its record is fresh; it reaches the rules through this.
[[maybe_unused]] const bool refreshInstalled =
    (Game::refreshMission = &MissionSystem::RefreshMission, true);

// A definition a mission can be made from: it is in the configuration and has a target for
// every level. Stored copies of anything else are dropped rather than read past their end.
bool Playable(const MissionData& p_data) {
    // Levels run from 0 to MaxDifficulty, so with a maximum of 4 a definition needs five targets;
    // four are refused.
    if (p_data.m_goalValues.size() <= static_cast<size_t>(MissionSystem::MaxDifficulty))
        return false;
    for (const MissionData& known : Game::Data().m_missions)
        if (known.m_index == p_data.m_index)
            return true;
    return false;
}

} // namespace

int MissionSystem::ClampDifficulty(int p_level) {
    return std::clamp(p_level, 0, MaxDifficulty);
}

void MissionSystem::NewMissionStack() {
    UserData& user = Game::User();
    const std::vector<MissionData>& definitions = Game::Data().m_missions;
    if (user.m_missionCount >= 3) {
        // Every definition once, shuffled by a random key each.
        std::vector<std::pair<float, const MissionData*>> keyed;
        for (const MissionData& data : definitions)
            if (Playable(data))
                keyed.emplace_back(Engine::Random::value(), &data);
        // Only the keys are compared; definitions with equal keys stay in configuration order.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [key, data] : keyed)
            user.m_missionStack.push_back(*data);
        return;
    }
    // A new player meets the definitions 1, 2 and 3 first, in that order.
    for (int k = 1; k <= 3; ++k) {
        auto found = std::find_if(definitions.begin(), definitions.end(),
                                  [k](const MissionData& d) { return d.m_index == k; });
        // A missing or unusable definition is skipped, so the stack can end up shorter than three
        // or even empty; NewMission handles the empty case.
        if (found == definitions.end() || !Playable(*found))
            continue;
        const bool held = std::any_of(user.m_missionStack.begin(), user.m_missionStack.end(),
                                      [k](const MissionData& d) { return d.m_index == k; });
        if (!held)
            user.m_missionStack.push_back(*found);
    }
}

void MissionSystem::NewMission() {
    UserData& user = Game::User();
    if (user.MissionCurrent())
        return;
    // Stale copies go before the empty test, so a stack holding nothing else is filled again at
    // once.
    std::erase_if(user.m_missionStack, [](const MissionData& d) { return !Playable(d); });
    if (user.m_missionStack.empty())
        NewMissionStack();
    if (user.m_missionStack.empty()) {
        Engine::Log::Warning("no mission definition to draw a mission from");
        return;
    }
    size_t pick = 0;
    // The first three draws take the front and so keep the fixed order; later ones pick a random
    // place in the stack.
    if (user.m_missionCount > 2)
        pick = static_cast<size_t>(
            Engine::Random::Range(0, static_cast<int>(user.m_missionStack.size())));
    user.m_missionDifficulty = ClampDifficulty(user.m_missionDifficulty);
    user.m_mission = Mission(user.m_missionStack[pick], user.m_missionDifficulty);
    // The drawn entry leaves the stack, so the same filling does not offer it again.
    user.m_missionStack.erase(user.m_missionStack.begin() + static_cast<std::ptrdiff_t>(pick));
    NotificationSystem::Publish(MissionUpdateEvent());
}

void MissionSystem::RefreshMission() {
    UserData& user = Game::User();
    if (Mission* current = user.MissionCurrent()) {
        // _seen separates a mission just loaded from one already handled in this process. Setting
        // _success here directly makes the CheckMissionSuccess below return early, so the mission
        // count, the difficulty and the success event are not repeated.
        if (!current->_seen) {
            // Fresh from the save: a mission already at its target was counted and announced
            // when it was reached; it is only marked reached again.
            current->_seen = true;
            if (current->m_progression >= static_cast<float>(current->GoalValue()))
                current->_success = true;
        }
        CheckMissionSuccess(current);
        // An unreached session mission must be met within one run, so its progress does not carry
        // over.
        if (!current->Success() && current->Data()->m_type == MissionType::Session)
            current->m_progression = 0.f;
    }
    NewMission();
}

void MissionSystem::Replace() {
    UserData& user = Game::User();
    // Level 3 becomes 2, and 0 stays 0.
    user.m_missionDifficulty = std::max(0, ClampDifficulty(user.m_missionDifficulty) - 1);
    // The old mission must go first: NewMission returns at once while there is a current one.
    user.m_mission.reset();
    NewMission();
}

int MissionSystem::Claim(Mission* p_mission) {
    UserData& user = Game::User();
    // Only the reached current mission pays, and only once: claiming draws the next one.
    if (!p_mission || p_mission != user.MissionCurrent() || !p_mission->Success())
        return 0;
    // The count already includes the mission being paid, since reaching it raised the count. A
    // count of 9 reads entry 9, a 3, and pays 300; a count of 53 wraps to entry 3, a 2, and pays
    // 200.
    int reward = missionReward[static_cast<size_t>(Utils::ModPositive(
                     user.m_missionCount, static_cast<int>(missionReward.size())))] *
                 100;
    // The very first mission pays the fixed amount instead, as long as the gift counter is still
    // 0.
    if (user.m_missionCount == 1 && user.m_giftCounter == 0)
        reward = FirstReward;
    _lastReward = reward;
    ++_claimCount;
    user.AddCurrency(reward);
    // p_mission points at the record's mission, so it must not be used from here on.
    user.m_mission.reset();
    NewMission();
    return reward;
}

bool MissionSystem::ShouldCheckMission(const Mission* p_mission) {
    return p_mission && !p_mission->Success() && p_mission->Valid() &&
           GameController::IsStarted() && !GameController::IsPaused() &&
           !GameController::IsResuming() && !GameController::IsGameOver();
}

void MissionSystem::ProgressMission(Mission* p_mission, float p_newProgression) {
    // An unchanged value returns before anything is published. A lower value is accepted, which
    // the flock-size goal relies on.
    if (!p_mission || p_mission->Success() || !p_mission->Valid() ||
        p_mission->m_progression == p_newProgression)
        return;
    p_mission->m_progression =
        std::min(p_newProgression, static_cast<float>(p_mission->GoalValue()));
    // The progress is announced before success is checked, so listeners see the full value, such
    // as 20 of 20, before the success event.
    NotificationSystem::Publish(MissionProgressionEvent(p_mission));
    CheckMissionSuccess(p_mission);
}

void MissionSystem::CheckMissionSuccess(Mission* p_mission) {
    if (!p_mission || !p_mission->Valid() || p_mission->Success() ||
        p_mission->m_progression < static_cast<float>(p_mission->GoalValue()))
        return;
    UserData& user = Game::User();
    // Set before anything is published, so a listener that leads back here returns at once and the
    // mission is counted once.
    p_mission->_success = true;
    ++user.m_missionCount;
    // The first two missions teach; after them the level follows how quickly the player got there.
    if (user.m_missionCount >= 3) {
        const int level = ClampDifficulty(user.m_missionDifficulty);
        // From level 2, a mission reached within one run leads to 3, one that took two or three
        // runs stays at 2, and one that took four or more leads to 1.
        if (p_mission->m_gameCount <= 1)
            user.m_missionDifficulty = std::min(MaxDifficulty, level + 1);
        else if (p_mission->m_gameCount >= 4)
            user.m_missionDifficulty = std::max(0, level - 1);
        else
            user.m_missionDifficulty = level;
    }
    AudioSystem::PlaySFX("Complete");
    NotificationSystem::Publish(MissionSuccessEvent(p_mission));
}

void MissionSystem::HandleEvent(const StartGameEvent& p_event) {
    // Only a start with the delay flag begins a new measure; other starts leave the progress
    // alone.
    if (!p_event.m_delay)
        return;
    Mission* current = Game::User().MissionCurrent();
    if (current && !current->Success() && current->Data()->m_type == MissionType::Session)
        current->m_progression = 0.f;
    NotificationSystem::Publish(MissionResetEvent());
    // Taken after the reset, so a session mission starts from 0 and other types from what earlier
    // runs left.
    if (current)
        current->m_progressionPrevious = current->m_progression;
}

void MissionSystem::Update() {
    // Only the registered instance counts; a second one would add each frame's time twice.
    if (_instance.Get() != this)
        return;
    Mission* mission = Game::User().MissionCurrent();
    if (!ShouldCheckMission(mission))
        return;
    const float goal = static_cast<float>(mission->GoalValue());
    switch (mission->Data()->m_goal) {
    case MissionGoal::Survive:
        // Real seconds of play: the frame's unscaled step, while the run is being played.
        if (mission->m_progression < goal)
            mission->m_progression += Engine::Time::unscaledDeltaTime;
        else
            CheckMissionSuccess(mission);
        break;
    case MissionGoal::Score:
        if (mission->m_progression < goal) {
            const float old = mission->m_progression;
            const int score = GameController::Score();
            // The score replaces the progress instead of adding to it, and an event goes out only
            // when it differs from the last whole value.
            mission->m_progression = static_cast<float>(score);
            if (static_cast<int>(old) != score)
                NotificationSystem::Publish(MissionProgressionEvent(mission));
        } else {
            CheckMissionSuccess(mission);
        }
        break;
    default:
        break; // the observer measures the others
    }
}

void MissionSystem::Awake() {
    // A second system stops here: it neither subscribes nor makes another observer.
    if (_instance)
        return;
    _instance.Reset(this);
    Engine::DontDestroyOnLoad(gameObject());
    NotificationSystem::Subscribe(this);
    // A content error in the template is logged and the system carries on; Survive and Score need
    // no observer.
    try {
        Engine::InstantiateTemplate(ObserverTemplate, {});
    } catch (const Engine::ContentError& e) {
        Engine::Log::Message(std::string("no mission observer, missions count only time and "
                                         "score: ") +
                             e.what());
    }
}

void MissionSystem::OnDestroy() {
    // The end of a spare system must not clear the registered one.
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

void MissionSystem::Reflect(Engine::TypeBuilder<MissionSystem>&) {}

ENGINE_REGISTER(MissionSystem)

ENGINE_SESSION_RESET_OF(MissionSystem) {
    // Only the claim figures start again; the registered instance stays.
    _lastReward = 0;
    _claimCount = 0;
}

} // namespace Tavvik
