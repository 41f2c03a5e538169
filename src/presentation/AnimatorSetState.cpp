#include "presentation/AnimatorSetState.h"

#include "platform/animation/Animator.h"

namespace Tavvik {

void AnimatorSetState::Start() {
    if (Engine::Animator* animator = m_animator.Get())
        animator->CrossFadeInFixedTime(m_state, 0.f, 0, 0.f);
}

ENGINE_REGISTER(AnimatorSetState)

} // namespace Tavvik
