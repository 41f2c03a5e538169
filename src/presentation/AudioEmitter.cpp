/*
 * Sends keyed sounds to AudioSystem, picking on each call between the object's own source and the
 * shared effects source. Trigger plays the configured key, from OnEnable or through its reflected
 * method, while TriggerSFX plays a key given by the caller.
 */
#include "presentation/AudioEmitter.h"

#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "platform/math/Random.h"
#include "presentation/AudioSystem.h"

namespace Tavvik {

ENGINE_REGISTER(AudioEmitter)

void AudioEmitter::Reflect(Engine::TypeBuilder<AudioEmitter>& p_type) {
    p_type.Field("m_soundSource", &AudioEmitter::m_soundSource)
        .Field("m_key", &AudioEmitter::m_key)
        .Field("m_playWhenEnabled", &AudioEmitter::m_playWhenEnabled)
        .Field("m_playOnLoop", &AudioEmitter::m_playOnLoop)
        .Field("m_randomPitch", &AudioEmitter::m_randomPitch)
        .Field("m_minPitch", &AudioEmitter::m_minPitch)
        .Field("m_maxPitch", &AudioEmitter::m_maxPitch);
    p_type.Method("Trigger", &AudioEmitter::Trigger);
}

void AudioEmitter::OnEnable() {
    if (m_playWhenEnabled)
        Trigger();
}

// Without an own source there is no loop to pause, so such emitters do not subscribe.
void AudioEmitter::Start() {
    if (m_soundSource)
        NotificationSystem::Subscribe(this);
}

void AudioEmitter::Trigger() {
    Engine::AudioSource* source = m_soundSource.Get();
    if (!source) {
        AudioSystem::PlaySFX(m_key);
        return;
    }
    // The pitch stays on the source afterwards, so a later TriggerSFX does not reset it.
    if (m_randomPitch)
        source->SetPitch(Engine::Random::Range(m_minPitch, m_maxPitch));
    if (m_playOnLoop)
        AudioSystem::PlaySFXLoop(m_key, source);
    else
        AudioSystem::PlaySFX(m_key, source, false);
}

void AudioEmitter::TriggerSFX(const std::string& p_key) {
    if (Engine::AudioSource* source = m_soundSource.Get())
        AudioSystem::PlaySFX(p_key, source, true);
    else
        AudioSystem::PlaySFX(p_key);
}

void AudioEmitter::HandleEvent(const AudioMuteEvent&) {
    Engine::AudioSource* source = m_soundSource.Get();
    if (!source || !source->loop())
        return;
    // The event carries no state and is also published for music, so the effects switch is read
    // from the user record, which AudioSystem writes before publishing.
    if (Game::User().m_sfxMute)
        source->Pause();
    else
        source->UnPause();
}

} // namespace Tavvik
