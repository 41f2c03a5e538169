#pragma once
// A scene object's voice: plays its clip (looping or not) and one-shots over each other, with
// volume, pitch, mute, pause and an output route. Plain by default; placed in the world (heard
// from the listener) when "spatial" is set. As content:
//   { "type": "AudioSource", "clip": "Rain", "loop": true, "volume": 0.8, "playOnAwake": false,
//     "output": "MusicOverlay" }
// Disabling the source stops it; enabling it again replays its clip when playOnAwake is set.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {

class AudioSource : public Component {
public:
    void Play();
    void PlayOneShot(const std::shared_ptr<AudioClip>& p_clip, float p_volumeScale = 1.f);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return _player.IsPlaying(); }
    bool isPaused() const { return _player.IsPaused(); }
    float time() const { return _player.Time(); }

    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    void SetClip(std::shared_ptr<AudioClip> p_clip);
    float volume() const { return _volume; }
    void SetVolume(float p_volume);
    float pitch() const { return _pitch; }
    void SetPitch(float p_pitch);
    bool loop() const { return _loop; }
    void SetLoop(bool p_loop);
    bool mute() const { return _mute; }
    void SetMute(bool p_mute);
    bool spatial() const { return _spatial; }
    void SetSpatial(bool p_spatial);
    // The output route; nullptr plays straight to the output.
    AudioMixerGroup* output() const { return _output; }
    void SetOutput(AudioMixerGroup* p_group);
    bool playOnAwake = true;

    static void Reflect(TypeBuilder<AudioSource>& p_type);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Place();

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1.f;
    float _pitch = 1.f;
    bool _loop = false;
    bool _mute = false;
    bool _spatial = false;
    AudioMixerGroup* _output = nullptr;
    AudioPlayer _player;
};

} // namespace Engine
