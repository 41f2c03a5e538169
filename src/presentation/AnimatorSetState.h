#pragma once
// Puts a state machine straight into a named state when it starts, from the state's beginning.
#include <string>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animator;
}

namespace Tavvik {

class AnimatorSetState : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> m_animator;
    std::string m_state;

    void Start() override;

    static void Reflect(Engine::TypeBuilder<AnimatorSetState>& p_type);
};

} // namespace Tavvik
