#include "presentation/AudioSystem.h"

#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "platform/audio/AudioDevice.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "presentation/AudioDB.h"

namespace Tavvik {

ENGINE_REGISTER(AudioSystem)

void AudioSystem::Reflect(Engine::TypeBuilder<AudioSystem>& p_type) {
    p_type.Field("m_music", &AudioSystem::m_music)
        .Field("m_sfx", &AudioSystem::m_sfx)
        .Field("m_mixer", &AudioSystem::m_mixer);
}

void AudioSystem::Awake() {
    // The first audio system lives for the whole process; later copies stay inert.
    if (_instance)
        return;
    _instance.Reset(this);
    Engine::DontDestroyOnLoad(gameObject());
    NotificationSystem::Subscribe(this);
    // Every database and clip loads with the scene, not at the first sound a tap plays.
    AudioDB::Preload();
}

void AudioSystem::Start() {
    if (Instance() != this)
        return;
    if (m_music)
        m_music->SetMute(Game::User().m_musicMute || _muteAll);
}

void AudioSystem::OnDestroy() {
    if (Instance() != this)
        return;
    // Whatever held the sound down goes with the system that held it.
    Engine::AudioDevice::SetSilenced(false);
    Engine::AudioDevice::SetSuspended(false);
}

bool AudioSystem::EffectsBlocked() const {
    return Game::User().m_sfxMute || _muteAll;
}

void AudioSystem::PlayMusic(const std::string& p_music) {
    AudioSystem* self = Instance();
    if (!self || !self->m_music)
        return;
    Engine::AudioSource* music = self->m_music.Get();
    if (music->isPlaying() && self->_currentMusic == p_music)
        return;
    auto clip = AudioDB::Get(p_music);
    if (!clip)
        return;
    self->_currentMusic = p_music;
    music->SetClip(std::move(clip));
    music->Play();
}

void AudioSystem::PlaySFX(const std::string& p_key) {
    AudioSystem* self = Instance();
    if (!self || self->EffectsBlocked() || !self->m_sfx)
        return;
    if (auto clip = AudioDB::Get(p_key))
        self->m_sfx->PlayOneShot(clip);
}

void AudioSystem::PlaySFX(const std::string& p_key, Engine::AudioSource* p_source,
                          bool p_override) {
    AudioSystem* self = Instance();
    if (!self || !p_source || p_key.empty() || self->EffectsBlocked())
        return;
    auto clip = AudioDB::Get(p_key);
    if (p_override)
        p_source->Stop();
    if (clip)
        p_source->PlayOneShot(clip);
}

void AudioSystem::PlaySFXLoop(const std::string& p_key, Engine::AudioSource* p_source) {
    AudioSystem* self = Instance();
    if (!self || !p_source || p_key.empty() || self->EffectsBlocked())
        return;
    p_source->SetLoop(true);
    p_source->SetClip(AudioDB::Get(p_key));
    p_source->Play();
}

void AudioSystem::MuteMusic(bool p_mute) {
    AudioSystem* self = Instance();
    if (!self)
        return;
    Game::User().m_musicMute = p_mute;
    if (self->m_music)
        self->m_music->SetMute(p_mute || self->_muteAll);
    NotificationSystem::Publish(AudioMuteEvent{});
}

void AudioSystem::MuteSFX(bool p_mute) {
    AudioSystem* self = Instance();
    if (!self)
        return;
    // Effects already sounding are not cut; new ones are no longer started.
    Game::User().m_sfxMute = p_mute;
    NotificationSystem::Publish(AudioMuteEvent{});
}

void AudioSystem::EnableMixer(bool p_enable) {
    AudioSystem* self = Instance();
    if (!self || !self->m_music)
        return;
    self->m_music->SetOutput(p_enable ? self->m_mixer : nullptr);
}

void AudioSystem::MuteAll(bool p_mute) {
    _muteAll = p_mute;
    if (m_music)
        m_music->SetMute(p_mute || Game::User().m_musicMute);
    // Behind a video nothing of the game may be heard, the loops of scene objects included; they
    // go on underneath and are heard again when it ends.
    Engine::AudioDevice::SetSilenced(p_mute);
}

void AudioSystem::HandleEvent(const PauseEvent& p_event) {
    if (Instance() != this || !m_sfx)
        return;
    const bool paused = p_event.m_state == PauseState::Pause;
    _pauseScene = paused ? Engine::Runtime::Get().sceneId() : -1;
    m_sfx->SetMute(paused || Game::User().m_sfxMute);
}

void AudioSystem::Update() {
    if (_pauseScene < 0 || Instance() != this || Engine::Runtime::Get().sceneId() == _pauseScene)
        return;
    _pauseScene = -1;
    if (m_sfx)
        m_sfx->SetMute(Game::User().m_sfxMute);
}

void AudioSystem::HandleEvent(const VideoAdDisplayEvent&) {
    if (Instance() == this)
        MuteAll(true);
}

void AudioSystem::HandleEvent(const VideoAdCompleteEvent&) {
    if (Instance() == this)
        MuteAll(false);
}

void AudioSystem::OnApplicationPause(bool p_paused) {
    // In the background the game is not heard.
    if (Instance() == this)
        Engine::AudioDevice::SetSuspended(p_paused);
}

} // namespace Tavvik
