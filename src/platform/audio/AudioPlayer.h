#pragma once
// The voices behind one audio source: a main voice for the source's own clip (it may loop) and a
// few extra voices so one-shots overlap. Volume, pitch, mute, pause, position and the output
// route apply to all of them. While the output is silent the player only keeps its state.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/math/Math.h"

namespace Engine {

class AudioClip;

class AudioPlayer {
public:
    // One-shots beyond this many at once take over the oldest voice.
    static constexpr int kMaxOneShots = 16;

    AudioPlayer() = default;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;
    ~AudioPlayer();

    void SetClip(std::shared_ptr<AudioClip> p_clip);
    const std::shared_ptr<AudioClip>& clip() const { return _clip; }

    // Starts the clip from its beginning on the main voice (one-shots go on).
    void Play();
    // Plays p_clip once over whatever already sounds here.
    void PlayOneShot(const std::shared_ptr<AudioClip>& p_clip, float p_volumeScale = 1.f);
    // Stops every voice, one-shots included.
    void Stop();
    // Holds every sounding voice where it is; UnPause lets them go on. A stopped player stays so.
    void Pause();
    void UnPause();

    // True while any voice sounds (a muted voice still plays, silently); false while paused.
    bool IsPlaying() const;
    bool IsPaused() const { return _paused; }
    // Seconds into the main voice's clip.
    float Time() const;

    void SetVolume(float p_volume);
    float volume() const { return _volume; }
    void SetPitch(float p_pitch);
    float pitch() const { return _pitch; }
    void SetLoop(bool p_loop);
    bool loop() const { return _loop; }
    void SetMute(bool p_mute);
    bool mute() const { return _mute; }
    // nullptr plays straight to the output; so does a group that no longer exists.
    void SetOutput(AudioMixerGroup* p_group);
    AudioMixerGroup* output() const { return _output.Get(); }
    // Placed in the world (heard from the listener's position) or plain (the default).
    void SetSpatial(bool p_spatial);
    bool spatial() const { return _spatial; }
    void SetPosition(const Vector3& p_position);
    const Vector3& position() const { return _position; }

    // Takes the output route's settings again when they changed; cheap when they did not.
    void Refresh();

private:
    struct Voice {
        unsigned source = 0;
        std::uint64_t generation = 0;
        std::shared_ptr<AudioClip> clip;
        float scale = 1.f;
        std::uint64_t started = 0;
    };
    bool Valid(const Voice& p_voice) const;
    bool Sounding(const Voice& p_voice, bool p_countPaused) const;
    bool Prepare(Voice& p_voice); // makes the OpenAL source if needed
    void Apply(Voice& p_voice, bool p_main);
    void ApplyAll();
    void Start(Voice& p_voice, const std::shared_ptr<AudioClip>& p_clip, bool p_main);
    void Halt(Voice& p_voice);

    std::shared_ptr<AudioClip> _clip;
    Ref<AudioMixerGroup> _output;
    std::uint32_t _outputVersion = 0;
    float _volume = 1.f;
    float _pitch = 1.f;
    bool _loop = false;
    bool _mute = false;
    bool _spatial = false;
    bool _paused = false;
    Vector3 _position;
    Voice _main;
    std::vector<Voice> _shots;
    std::uint64_t _startCount = 0;
    // While silent: whether the main voice would still be sounding (only a loop does).
    bool _silentLoop = false;
};

} // namespace Engine
