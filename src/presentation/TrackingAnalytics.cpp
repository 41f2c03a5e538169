/*
 * Turns game notifications into analytics calls. Awake subscribes the component, each HandleEvent
 * overload picks an event name and builds its parameters, and Send passes both to the service. The
 * names are plain literals in each handler, so editing one changes what is reported.
 */
#include "presentation/TrackingAnalytics.h"

#include "core/Game.h"
#include "core/GameData.h"
#include "core/Mission.h"
#include "core/NotificationSystem.h"
#include "core/UserData.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Analytics.h"

namespace Tavvik {

ENGINE_REGISTER(TrackingAnalytics)

void TrackingAnalytics::Reflect(Engine::TypeBuilder<TrackingAnalytics>&) {}

namespace {

void Send(const std::string& p_name, const Engine::AnalyticsParameters& p_parameters = {}) {
    Engine::AnalyticsService::Get().CustomEvent(p_name, p_parameters);
}

// A string_view does not convert to std::string by itself, hence the explicit copy for the results
// of ToString.
std::string Text(std::string_view p_name) {
    return std::string(p_name);
}

} // namespace

void TrackingAnalytics::Awake() {
    // The object has to outlive scene loads, or events after a change of scene would find no
    // subscriber here.
    Engine::DontDestroyOnLoad(gameObject());
    NotificationSystem::Subscribe(this);
}

std::string TrackingAnalytics::MissionName(const Mission* p_mission) {
    if (!p_mission)
        return "";
    // Definitions are matched by their m_index and not by their place in the list, so reordering
    // the list does not change the reported names.
    for (const MissionData& data : Game::Data().m_missions)
        if (data.m_index == p_mission->m_missionDataIndex)
            return "Mission " + std::to_string(data.m_index) + " " +
                   std::to_string(p_mission->m_difficulty);
    return "";
}

void TrackingAnalytics::HandleEvent(const StartGameEvent& p_event) {
    // Without this return each run would be sent as two GameStart events.
    if (p_event.m_delay)
        return; // the first of the two deliveries of each run start
    const auto& mission = Game::User().m_mission;
    // The player may have no mission. A null pointer carries that case into both parameters below,
    // which become an empty name and 0.
    const Mission* current = mission ? &*mission : nullptr;
    // MissionGameCount is a flag here: 1 while the mission's m_gameCount is still 0, and 0 for its
    // later games or without a mission.
    Send("GameStart", {{"MissionName", MissionName(current)},
                       {"MissionGameCount", current && current->m_gameCount == 0 ? 1 : 0}});
}

void TrackingAnalytics::HandleEvent(const GameOverEvent& p_event) {
    Send("GameOver", {{"Timer", p_event.m_timer},
                      {"Currency", p_event.m_currencyCount},
                      {"Score", p_event.m_score}});
}

void TrackingAnalytics::HandleEvent(const MissionSuccessEvent& p_event) {
    // Under the same parameter name as in GameStart, this sends the real number of games, for
    // example 5, and 0 when the event has no mission.
    Send("MissionSuccess",
         {{"MissionGameCount", p_event.m_mission ? p_event.m_mission->m_gameCount : 0},
          {"MissionName", MissionName(p_event.m_mission)}});
}

void TrackingAnalytics::HandleEvent(const MinigameStartEvent& p_event) {
    Send("MinigameStart", {{"Difficulty", p_event.m_difficulty}});
}

void TrackingAnalytics::HandleEvent(const MinigameRetryEvent& p_event) {
    Send("MinigameRetry", {{"Type", p_event.m_type}, {"Difficulty", p_event.m_difficulty}});
}

void TrackingAnalytics::HandleEvent(const MinigameSuccessEvent& p_event) {
    Send("MinigameSuccess", {{"Difficulty", p_event.m_difficulty}});
}

void TrackingAnalytics::HandleEvent(const NewSkinEvent& p_event) {
    // An m_id of 4 is sent as "Skin4". The type goes out as text through ToString, not as its enum
    // number.
    Send("NewSkin", {{"Skin", "Skin" + std::to_string(p_event.m_id)},
                     {"Type", Text(ToString(p_event.m_type))}});
}

void TrackingAnalytics::HandleEvent(const DisplayAdEvent& p_event) {
    Send("DisplayAd",
         {{"Currency", p_event.m_currency}, {"AdType", Text(ToString(p_event.m_type))}});
}

void TrackingAnalytics::HandleEvent(const WatchAdEvent& p_event) {
    Send("WatchAd", {{"Currency", p_event.m_currency}, {"AdType", Text(ToString(p_event.m_type))}});
}

void TrackingAnalytics::HandleEvent(const ShareScoreEvent&) {
    Send("ShareScore");
}

void TrackingAnalytics::HandleEvent(const ShareSkinEvent&) {
    Send("ShareSkin");
}

} // namespace Tavvik
