#pragma once
// The player's current mission, as kept in the user record.
namespace Tavvik {

class Mission {
public:
    int m_gameCount = 0;
    int m_missionDataIndex = 0;
    float m_progression = 0.f;
    float m_progressionPrevious = 0.f;
    bool m_new = false;
    int m_difficulty = 0;
    int m_conditionSkin = 0;
    int m_conditionAction = 0;
    int m_number = 0;
};

} // namespace Tavvik
