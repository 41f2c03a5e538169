#pragma once
// The process-wide player: one source for the music, one for sound effects played over each
// other, the player's two mute switches (kept in the user record) and the music's route through a
// mixer group while an overlay screen is shown. Sounds are named by keys (AudioDB). Every static
// operation does nothing while no audio system exists.
//
// It listens to the bus: effects go quiet while the pause menu is shown, and everything is silent
// while a video plays.
#include <string>

#include "core/Events.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class AudioSystem : public Engine::Component {
public:
    Engine::Ref<Engine::AudioSource> m_music;
    Engine::Ref<Engine::AudioSource> m_sfx;
    Engine::AudioMixerGroup* m_mixer = nullptr;

    // The one live audio system, or nullptr.
    static AudioSystem* Instance() { return _instance.Get(); }

    static void PlayMusic(const std::string& p_music);
    static void PlaySFX(const std::string& p_key);
    static void PlaySFX(const std::string& p_key, Engine::AudioSource* p_source, bool p_override);
    static void PlaySFXLoop(const std::string& p_key, Engine::AudioSource* p_source);
    static void MuteMusic(bool p_mute);
    static void MuteSFX(bool p_mute);
    static void EnableMixer(bool p_enable);

    // Silences everything (a video is showing) or lets it be heard again.
    void MuteAll(bool p_mute);
    const std::string& currentMusic() const { return _currentMusic; }
    bool mutedAll() const { return _muteAll; }

    void HandleEvent(const PauseEvent& p_event);
    void HandleEvent(const VideoAdDisplayEvent& p_event);
    void HandleEvent(const VideoAdCompleteEvent& p_event);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool p_paused) override;
    // A scene load ends the pause's silence: the pause screen that would end it is gone.
    void Update() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<AudioSystem>& p_type);

private:
    // Both effect guards: the player's switch and a video on screen.
    bool EffectsBlocked() const;

    static inline Engine::Ref<AudioSystem> _instance;
    bool _muteAll = false;
    int _pauseScene = -1; // the scene whose pause silenced the effects, -1 when none did
    std::string _currentMusic;
};

} // namespace Tavvik
