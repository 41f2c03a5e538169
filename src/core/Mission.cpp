/*
 * Creates missions, finds their definitions and builds their display texts. Valid, GoalValue and
 * Description all go through Data, which caches what it finds, so a mission read from a save
 * behaves like one just drawn.
 */
#include "core/Mission.h"

#include "core/Game.h"
#include "core/GameData.h"
#include "core/LanguageManager.h"
#include "core/RandomSkin.h"
#include "core/SkinSetting.h"
#include "core/UserData.h"

namespace Tavvik {

namespace {
void ReplaceAll(std::string& p_text, const std::string& p_what, const std::string& p_with) {
    // The search resumes after the inserted text, so a replacement that contains p_what is not
    // replaced again.
    for (size_t at = 0; (at = p_text.find(p_what, at)) != std::string::npos; at += p_with.size())
        p_text.replace(at, p_what.size(), p_with);
}
} // namespace

Mission::Mission(const MissionData& p_data, int p_difficulty)
    : m_missionDataIndex(p_data.m_index), m_new(true), m_difficulty(p_difficulty),
      m_number(Game::User().m_missionCount + 1), _data(p_data), _seen(true) {
    // m_conditionSkin stays 0 when no skin can be drawn.
    if (p_data.m_conditionSkin)
        if (const SkinSetting* skin = RandomSkin::GetRandom(false, false))
            m_conditionSkin = skin->m_id;
}

const MissionData* Mission::Data() const {
    if (!_data) {
        for (const MissionData& data : Game::Data().m_missions)
            if (data.m_index == m_missionDataIndex) {
                // Keeps a copy, not a pointer into the configuration. A failed search is not
                // remembered, so the next call tries again.
                _data = data;
                break;
            }
    }
    return _data ? &*_data : nullptr;
}

bool Mission::Valid() const {
    const MissionData* data = Data();
    return data && m_difficulty >= 0 && m_difficulty < static_cast<int>(data->m_goalValues.size());
}

int Mission::GoalValue() const {
    return Valid() ? Data()->m_goalValues[static_cast<size_t>(m_difficulty)] : 0;
}

unsigned long Mission::Serial() const {
    // 0 means not yet numbered, so serials start at 1 and are given out on the first request.
    static unsigned long next = 0;
    if (_serial == 0)
        _serial = ++next;
    return _serial;
}

std::string Mission::Title() const {
    std::string title = LanguageManager::GetStringForKey("title.mission");
    ReplaceAll(title, "[X]", std::to_string(m_number));
    return title;
}

std::string Mission::Description() const {
    const MissionData* data = Data();
    if (!data)
        return "";
    std::string text = LanguageManager::GetStringForKey(data->m_text);
    ReplaceAll(text, "[X]", std::to_string(GoalValue()));
    if (data->m_conditionSkin) {
        const SkinSetting* skin = SkinSetting::Find(Game::Data().m_skins, m_conditionSkin);
        // An unknown skin id removes the placeholder instead of showing "[Z]".
        ReplaceAll(text, "[Z]", skin ? skin->m_name : std::string());
    }
    return text;
}

} // namespace Tavvik
