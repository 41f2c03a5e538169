#pragma once
// Lets a scene object play a keyed sound: on the shared effects source, or on its own source for
// placed or looping sounds (a looping one pauses while the player has effects muted).
#include <string>

#include "core/Events.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class AudioEmitter : public Engine::Component {
public:
    Engine::Ref<Engine::AudioSource> m_soundSource;
    std::string m_key;
    bool m_playWhenEnabled = false;
    bool m_playOnLoop = false;
    bool m_randomPitch = false;
    float m_minPitch = 1.f;
    float m_maxPitch = 1.f;

    // Plays m_key (over what already sounds on the source, or as its loop).
    void Trigger();
    // Plays p_key once, cutting what the own source was playing.
    void TriggerSFX(const std::string& p_key);

    void HandleEvent(const AudioMuteEvent& p_event);

    void OnEnable() override;
    void Start() override;

    static void Reflect(Engine::TypeBuilder<AudioEmitter>& p_type);
};

} // namespace Tavvik
