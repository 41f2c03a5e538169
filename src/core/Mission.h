#pragma once
// The player's current mission, as kept in the user record: a definition, a difficulty fixed when
// it was drawn, and the progress made towards the definition's target for that difficulty.
#include <optional>
#include <string>

#include "core/MissionData.h"

namespace Tavvik {

class MissionSystem;

class Mission {
public:
    // A mission as the save file holds it; its definition is looked up by m_missionDataIndex.
    Mission() = default;
    // A newly drawn mission: its number follows the missions completed, and a definition with a
    // skin condition names one of the player's own skins.
    Mission(const MissionData& p_data, int p_difficulty);

    int m_gameCount = 0;
    int m_missionDataIndex = 0;
    float m_progression = 0.f;
    float m_progressionPrevious = 0.f;
    bool m_new = false;
    int m_difficulty = 0;
    int m_conditionSkin = 0;
    int m_conditionAction = 0;
    int m_number = 0;

    // The definition: the one it was made from, else the first of the configuration with its
    // index; nullptr when none has it.
    const MissionData* Data() const;
    // Whether it can be played: a definition, and a target for its difficulty.
    bool Valid() const;
    // The target for its difficulty; 0 for a mission that is not valid.
    int GoalValue() const;
    // Reached: set by the mission system only, never stored.
    bool Success() const { return _success; }
    std::string Title() const;
    std::string Description() const;
    // Tells one mission from the next, even at the same place in the record; never stored.
    unsigned long Serial() const;

private:
    friend class MissionSystem;
    mutable std::optional<MissionData> _data;
    bool _success = false;
    // Made in this process (drawn, or already looked at by the start-up refresh); a mission fresh
    // from the save file is not, until the first refresh has seen it.
    bool _seen = false;
    mutable unsigned long _serial = 0;
};

} // namespace Tavvik
