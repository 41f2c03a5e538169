#include "presentation/AudioClick.h"

#include "presentation/AudioSystem.h"

namespace Tavvik {

ENGINE_REGISTER(AudioClick)

void AudioClick::OnPointerDown(Engine::PointerEventData&) {
    AudioSystem::PlaySFX(m_negative ? "UIBack" : "UIOk");
}

} // namespace Tavvik
