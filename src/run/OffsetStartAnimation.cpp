/*
 * Restarts the legacy clip, the state machine's current state, or both, at a given fraction of
 * their length. OnEnable draws a new fraction for each spawn. Start draws once more after looking
 * up missing components, because the first enable may have found neither reference set.
 */
#include "run/OffsetStartAnimation.h"

#include "platform/math/Random.h"

namespace Tavvik {

ENGINE_REGISTER(OffsetStartAnimation)

void OffsetStartAnimation::Reflect(Engine::TypeBuilder<OffsetStartAnimation>& t) {
    t.Field("m_animator", &OffsetStartAnimation::m_animator)
        .Field("m_animation", &OffsetStartAnimation::m_animation)
        .Field("m_layer", &OffsetStartAnimation::m_layer);
    t.Method("Randomize", &OffsetStartAnimation::Randomize);
}

void OffsetStartAnimation::SetOffset(float p_offset) {
    _offset = p_offset;
    if (Engine::Animation* animation = m_animation.Get(); animation && animation->clip) {
        // The time is set between Stop and Play, so that playback begins at the offset.
        animation->Stop();
        if (Engine::AnimationState* state = animation->GetState(animation->clip->clipName()))
            state->SetNormalizedTime(p_offset);
        animation->Play();
    }
    // A layer outside the animator's range is skipped.
    if (Engine::Animator* animator = m_animator.Get();
        animator && m_layer >= 0 && m_layer < animator->layerCount()) {
        // Replaying the state the layer is already in shifts its phase without changing what is
        // shown; an empty name leaves nothing to replay.
        const std::string current = animator->GetCurrentAnimatorStateInfo(m_layer).name;
        if (!current.empty())
            animator->Play(current, m_layer, p_offset);
    }
}

void OffsetStartAnimation::Randomize() {
    SetOffset(Engine::Random::Range(0.f, 1.f));
}

void OffsetStartAnimation::OnEnable() {
    Randomize();
}

void OffsetStartAnimation::Start() {
    if (!m_animation)
        m_animation.Reset(GetComponent<Engine::Animation>());
    if (!m_animator)
        m_animator.Reset(GetComponent<Engine::Animator>());
    Randomize();
}

} // namespace Tavvik
