/*
 * Turns a pointer press into one sound on the shared effects source, with the m_negative field
 * choosing the key.
 */
#include "presentation/AudioClick.h"

#include "presentation/AudioSystem.h"

namespace Tavvik {

ENGINE_REGISTER(AudioClick)

void AudioClick::Reflect(Engine::TypeBuilder<AudioClick>& p_type) {
    p_type.Field("m_negative", &AudioClick::m_negative);
}

void AudioClick::OnPointerDown(Engine::PointerEventData&) {
    AudioSystem::PlaySFX(m_negative ? "UIBack" : "UIOk");
}

} // namespace Tavvik
