/*
 * Passes its object's position to the audio device when enabled and again in each late update,
 * after ordinary movement.
 */
#include "platform/AudioListener.h"

#include "platform/AudioDevice.h"
#include "platform/Transform.h"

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
