#pragma once
// Draws one mission: title, description, reward label, progress bar and progress text. An
// animated display starts from the progress at the start of the last run, waits a second, then
// fills up to the progress now (a full bar takes 1.5 s) with a looping sound, and announces the
// end of its animation.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class AudioSource;
class GameObject;
class Slider;
class Text;
} // namespace Engine

namespace Tavvik {

class Mission;

class MissionDataDisplay : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_title;
    Engine::Ref<Engine::Text> m_text;
    Engine::Ref<Engine::Text> m_textReward;
    Engine::Ref<Engine::Text> m_progressText;
    Engine::Ref<Engine::Slider> m_progressBar;
    Engine::Ref<Engine::GameObject> m_progressFill;      // shown while the progress is above 0
    Engine::Ref<Engine::GameObject> m_progressCompleted; // shown once the target is reached
    Engine::Ref<Engine::GameObject> m_glow;              // reached, and no animation running
    bool m_animated = false;
    Engine::Ref<Engine::AudioSource> m_soundSource; // the looping "Progress" of the animation

    static constexpr float AnimationDelay = 1.f;
    static constexpr float FullBarSeconds = 1.5f;
    static constexpr float MinBarValue = 0.1f;

    // Shows a mission of the player's record (the current one).
    void SetMission(Mission* p_mission);
    void UpdateDisplay();
    // The mission shown, while it is still the record's; nullptr once it has gone.
    Mission* mission() const;
    float currentProgress() const { return _currentProgress; }

    void Update() override;

    static void Reflect(Engine::TypeBuilder<MissionDataDisplay>& p_type);

private:
    Mission* _mission = nullptr;
    unsigned long _serial = 0;
    float _currentProgress = -1.f;
    float _currentDelay = 0.f;
};

} // namespace Tavvik
