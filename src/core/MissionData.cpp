/*
 * Registers the mission definition and binds each of its data members to a field name; a member
 * added to the class needs its own entry in this list to be reflected.
 */
#include "core/MissionData.h"

namespace Tavvik {

ENGINE_REGISTER(MissionData)

void MissionData::Reflect(Engine::TypeBuilder<MissionData>& p_type) {
    p_type.Field("m_index", &MissionData::m_index)
        .Field("m_text", &MissionData::m_text)
        .Field("m_goal", &MissionData::m_goal)
        .Field("m_goalValues", &MissionData::m_goalValues)
        .Field("m_type", &MissionData::m_type)
        .Field("m_conditionSkin", &MissionData::m_conditionSkin)
        .Field("m_conditionAction", &MissionData::m_conditionAction)
        .Field("m_conditionContext", &MissionData::m_conditionContext);
}

} // namespace Tavvik
