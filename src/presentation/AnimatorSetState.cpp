/*
 * Start crossfades the referenced Animator into m_state on layer 0 with zero duration and zero
 * offset; without an Animator it does nothing.
 */
#include "presentation/AnimatorSetState.h"

#include "platform/animation/Animator.h"

namespace Tavvik {

void AnimatorSetState::Start() {
    if (Engine::Animator* animator = m_animator.Get())
        animator->CrossFadeInFixedTime(m_state, 0.f, 0, 0.f);
}

ENGINE_REGISTER(AnimatorSetState)

void AnimatorSetState::Reflect(Engine::TypeBuilder<AnimatorSetState>& p_type) {
    p_type.Field("m_animator", &AnimatorSetState::m_animator)
        .Field("m_state", &AnimatorSetState::m_state);
}

} // namespace Tavvik
