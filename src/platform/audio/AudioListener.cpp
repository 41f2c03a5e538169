/*
 * Hands the object's position to AudioDevice on enabling and in each LateUpdate; with several
 * listeners, the last to run wins.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioDevice.h"
#include "platform/runtime/Transform.h"

namespace Engine {

ENGINE_REGISTER(AudioListener)

void AudioListener::OnEnable() {
    Follow();
}
void AudioListener::LateUpdate() {
    Follow();
}

void AudioListener::Follow() {
    if (transform())
        AudioDevice::SetListenerPosition(transform()->position());
}

} // namespace Engine
