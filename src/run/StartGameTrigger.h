#pragma once
// Sets a trigger of a state machine when a run starts (the title's "TitleHide"), so screens that
// belong to the menu step aside as the flock takes off.
#include <string>

#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animator;
}

namespace Tavvik {

class StartGameTrigger : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> m_animator;
    std::string m_trigger;

    void HandleEvent(const StartGameEvent& p_event);

    void Awake() override;

    static void Reflect(Engine::TypeBuilder<StartGameTrigger>& p_type);
};

} // namespace Tavvik
