/*
 * On Awake, loads the clip at m_path and hands it to an Animation: the one set in the data or,
 * failing that, the one on the same object. An empty path leaves the player untouched.
 */
#include "presentation/AnimationResource.h"

#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/data/Resources.h"

namespace Tavvik {

void AnimationResource::Awake() {
    if (m_path.empty())
        return;
    auto* clip = Engine::Resources::Load<Engine::AnimationClip>(m_path);
    if (!m_animation)
        m_animation.Reset(GetComponent<Engine::Animation>());
    Engine::Animation* animation = m_animation.Get();
    if (!animation || !clip)
        return;
    // Clip and name are set before Play, so playback started here already finds them.
    animation->clip = clip;
    animation->AddClip(clip, clip->clipName());
    if (animation->playAutomatically)
        animation->Play();
}

ENGINE_REGISTER(AnimationResource)

void AnimationResource::Reflect(Engine::TypeBuilder<AnimationResource>& p_type) {
    p_type.Field("m_animation", &AnimationResource::m_animation)
        .Field("m_path", &AnimationResource::m_path);
}

} // namespace Tavvik
