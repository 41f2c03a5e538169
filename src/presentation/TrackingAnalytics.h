#pragma once
// Reports a fixed set of the game's events to the analytics service, each as a named event with
// its parameters in a fixed order. It holds nothing between events; the app root makes one at
// start-up and it lives for the whole process.
#include <string>

#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class Mission;

class TrackingAnalytics : public Engine::Component {
public:
    void Awake() override;

    void HandleEvent(const StartGameEvent& p_event);
    void HandleEvent(const GameOverEvent& p_event);
    void HandleEvent(const MissionSuccessEvent& p_event);
    void HandleEvent(const MinigameStartEvent& p_event);
    void HandleEvent(const MinigameRetryEvent& p_event);
    void HandleEvent(const MinigameSuccessEvent& p_event);
    void HandleEvent(const NewSkinEvent& p_event);
    void HandleEvent(const DisplayAdEvent& p_event);
    void HandleEvent(const WatchAdEvent& p_event);
    void HandleEvent(const ShareScoreEvent& p_event);
    void HandleEvent(const ShareSkinEvent& p_event);

    // "Mission <definition number> <difficulty>"; empty without a mission or its definition.
    static std::string MissionName(const Mission* p_mission);

    static void Reflect(Engine::TypeBuilder<TrackingAnalytics>&);
};

} // namespace Tavvik
