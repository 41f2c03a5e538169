#pragma once
// The small counter of the run: the current goal's icon and its progress ("7/20"), shown for a
// few seconds after each change; for a time goal, the seconds left, all through the run.
#include "core/Events.h"
#include "core/MissionData.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class GameObject;
class Image;
class Text;
} // namespace Engine

namespace Tavvik {

class MissionProgressionDisplay : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_text;
    Engine::Ref<Engine::GameObject> m_root;
    Engine::Ref<Engine::Image> m_icon; // optional

    static constexpr float OpenSeconds = 3.f;    // after a change that leaves the goal open
    static constexpr float ReachedSeconds = 2.f; // after the change that reaches it

    void Display(int p_progress, int p_total);
    void UpdateIcon();

    void HandleEvent(const MissionProgressionEvent& p_event);
    void HandleEvent(const GameOverEvent& p_event);

    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<MissionProgressionDisplay>& p_type);

private:
    void ShowRoot(bool p_shown);

    float _timer = 0.f;
    int _lastimer = -1;
    MissionGoal _lastGoal = MissionGoal::Survive;
    bool _init = false;
};

} // namespace Tavvik
