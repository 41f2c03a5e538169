#pragma once
// One mission definition: from the configuration asset, and copied into the save's mission stack.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/Data.h"

namespace Tavvik {

// What a mission measures.
enum class MissionGoal : std::int32_t {
    Survive = 0,
    Score = 1,
    Collect = 2,
    Goal1 = 3,
    Goal2 = 4,
    Goal3 = 5,
    Goal4 = 6,
    Goal5 = 7
};

// Global progress carries over from run to run; Session progress must be made within one run.
enum class MissionType : std::int32_t { Global = 0, Session = 1 };

class MissionData {
public:
    int m_index = 0;
    std::string m_text; // text key of the description
    MissionGoal m_goal = MissionGoal::Survive;
    std::vector<int> m_goalValues; // target per difficulty level 0..4
    MissionType m_type = MissionType::Global;
    bool m_conditionSkin = false;
    bool m_conditionAction = false;
    bool m_conditionContext = false;

    bool operator==(const MissionData&) const = default;

    static void Reflect(Engine::TypeBuilder<MissionData>& p_type);
};

} // namespace Tavvik

// Content names goals and types by name; the save stores their numbers.
ENGINE_REGISTER_ENUM(Tavvik::MissionGoal, {"Survive", Tavvik::MissionGoal::Survive},
                     {"Score", Tavvik::MissionGoal::Score},
                     {"Collect", Tavvik::MissionGoal::Collect},
                     {"Goal1", Tavvik::MissionGoal::Goal1}, {"Goal2", Tavvik::MissionGoal::Goal2},
                     {"Goal3", Tavvik::MissionGoal::Goal3}, {"Goal4", Tavvik::MissionGoal::Goal4},
                     {"Goal5", Tavvik::MissionGoal::Goal5})
ENGINE_REGISTER_ENUM(Tavvik::MissionType, {"Global", Tavvik::MissionType::Global},
                     {"Session", Tavvik::MissionType::Session})
