/*
 * Writes a mission's texts and progress bar and, when m_animated is set, counts the bar up from
 * the previous progress to the present one. SetMission picks the starting value and draws it;
 * Update waits out a delay, raises _currentProgress frame by frame and finally publishes
 * MissionAnimationEndEvent. Both draw through UpdateDisplay, which reads _currentProgress and not
 * the mission's own progress.
 */
#include "missions/MissionDataDisplay.h"

#include <algorithm>
#include <string>

#include "core/Game.h"
#include "core/LanguageManager.h"
#include "core/Mission.h"
#include "core/NotificationSystem.h"
#include "core/UserData.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/AudioSystem.h"

namespace Tavvik {

namespace {
void Show(const Engine::Ref<Engine::GameObject>& p_object, bool p_shown) {
    if (Engine::GameObject* object = p_object.Get())
        object->SetActive(p_shown);
}
void Write(const Engine::Ref<Engine::Text>& p_label, const std::string& p_text) {
    if (Engine::Text* label = p_label.Get())
        label->SetText(p_text);
}
} // namespace

// The optional holds its mission in place, so a successor can sit at the same address as the one
// shown here. The serial number tells them apart, and a mismatch gives null.
Mission* MissionDataDisplay::mission() const {
    // The record's mission is compared by place first, so a claimed one is never touched.
    std::optional<Mission>& stored = Game::User().m_mission;
    Mission* live = stored ? &*stored : nullptr;
    return live && live == _mission && live->Serial() == _serial ? live : nullptr;
}

void MissionDataDisplay::SetMission(Mission* p_mission) {
    if (!p_mission)
        return;
    // A repeated call changes nothing once the final progress is on show. Exact comparison works
    // because _currentProgress is then a plain copy of m_progression.
    if (p_mission == mission() && p_mission->m_progression == _currentProgress)
        return;
    _mission = p_mission;
    _serial = p_mission->Serial();
    _currentDelay = AnimationDelay;
    _currentProgress = m_animated ? p_mission->m_progressionPrevious : p_mission->m_progression;
    UpdateDisplay();
    p_mission->m_new = false;
}

void MissionDataDisplay::UpdateDisplay() {
    Mission* shown = mission();
    if (!shown)
        return;
    const float progress = _currentProgress;
    const int goal = shown->GoalValue();
    std::string reward = LanguageManager::GetStringForKey("mission.claim");
    // The loop ends because the digits put in can never form a new "[X]".
    for (size_t at; (at = reward.find("[X]")) != std::string::npos;)
        reward.replace(at, 3, std::to_string(shown->m_number));
    Write(m_textReward, reward);
    const bool reached = progress >= static_cast<float>(goal);
    // While the bar is still counting the glow is held back, though the completed mark appears as
    // soon as the goal is passed.
    Show(m_glow, reached && !m_animated);
    Show(m_progressFill, progress > 0.f);
    Show(m_progressCompleted, reached);
    if (Engine::Slider* bar = m_progressBar.Get()) {
        // Never drawn emptier than a tenth.
        const float value = goal > 0 ? progress / static_cast<float>(goal) : 1.f;
        bar->SetValueWithoutNotify(std::max(MinBarValue, value));
    }
    // The cast drops the fraction, so 7.9 of 10 reads "7/10" and the goal is not shown as reached
    // too early.
    Write(m_progressText, std::to_string(static_cast<int>(progress)) + "/" + std::to_string(goal));
    Write(m_text, shown->Description());
    Write(m_title, shown->Title());
}

void MissionDataDisplay::Update() {
    Mission* shown = mission();
    if (!shown || !m_animated)
        return;
    const float step = Engine::Time::deltaTime;
    if (_currentDelay > 0.f) {
        _currentDelay -= step;
        return;
    }
    const float goal = static_cast<float>(shown->GoalValue());
    Engine::AudioSource* source = m_soundSource.Get();
    if (_currentProgress < shown->m_progression) {
        // The speed scales with the goal, so a full bar takes FullBarSeconds whatever its size:
        // going from 10 to 30 with a goal of 40 takes half of that.
        _currentProgress += step * goal / FullBarSeconds;
        // Started only when silent, or the loop would begin again every frame.
        if (source && !source->isPlaying())
            AudioSystem::PlaySFXLoop("Progress", source);
    } else {
        if (source) {
            source->Stop();
            if (_currentProgress >= goal)
                AudioSystem::PlaySFX("Complete");
        }
        // Cleared before the last UpdateDisplay so the glow can show, and so Update stops here and
        // the event goes out once. The count may have overshot by part of a step, so it is set to
        // the exact progress.
        m_animated = false;
        _currentProgress = shown->m_progression;
        NotificationSystem::Publish(MissionAnimationEndEvent());
    }
    UpdateDisplay();
}

void MissionDataDisplay::Reflect(Engine::TypeBuilder<MissionDataDisplay>& p_type) {
    p_type.Field("m_title", &MissionDataDisplay::m_title)
        .Field("m_text", &MissionDataDisplay::m_text)
        .Field("m_textReward", &MissionDataDisplay::m_textReward)
        .Field("m_progressText", &MissionDataDisplay::m_progressText)
        .Field("m_progressBar", &MissionDataDisplay::m_progressBar)
        .Field("m_progressFill", &MissionDataDisplay::m_progressFill)
        .Field("m_progressCompleted", &MissionDataDisplay::m_progressCompleted)
        .Field("m_glow", &MissionDataDisplay::m_glow)
        .Field("m_animated", &MissionDataDisplay::m_animated)
        .Field("m_soundSource", &MissionDataDisplay::m_soundSource);
}

ENGINE_REGISTER(MissionDataDisplay)

} // namespace Tavvik
