/*
 * Ties a scene object to its AudioPlayer: content fills the fields, Awake passes them on, and the
 * setters then keep fields and player in step. LateUpdate follows the object's position and lets
 * the player pick up changes in its mixer group.
 */
#include "platform/audio/AudioSource.h"

#include "platform/runtime/Transform.h"

namespace Engine {

ENGINE_REGISTER(AudioSource)

void AudioSource::Reflect(TypeBuilder<AudioSource>& p_type) {
    p_type.Field("clip", &AudioSource::_clip)
        .Field("volume", &AudioSource::_volume)
        .Field("pitch", &AudioSource::_pitch)
        .Field("loop", &AudioSource::_loop)
        .Field("mute", &AudioSource::_mute)
        .Field("spatial", &AudioSource::_spatial)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("output", &AudioSource::_output);
}

void AudioSource::Awake() {
    // Content sets the fields directly; hand them to the voices once.
    _player.SetClip(_clip);
    _player.SetVolume(_volume);
    _player.SetPitch(_pitch);
    _player.SetLoop(_loop);
    _player.SetMute(_mute);
    _player.SetSpatial(_spatial);
    _player.SetOutput(_output);
    // The player clamps these two, so the fields take back the accepted values: a volume of 1.5
    // from content reads as 1.
    _volume = _player.volume();
    _pitch = _player.pitch();
}

void AudioSource::OnEnable() {
    if (playOnAwake && _clip)
        Play();
}

void AudioSource::OnDisable() {
    _player.Stop();
}

void AudioSource::LateUpdate() {
    Place();
    _player.Refresh();
}

void AudioSource::Place() {
    if (_spatial && transform())
        _player.SetPosition(transform()->position());
}

void AudioSource::Play() {
    // Placed first so that the sound starts where the object is now, not where the last LateUpdate
    // left it.
    Place();
    _player.Play();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& p_clip, float p_volumeScale) {
    Place();
    _player.PlayOneShot(p_clip, p_volumeScale);
}

void AudioSource::Stop() {
    _player.Stop();
}
void AudioSource::Pause() {
    _player.Pause();
}
void AudioSource::UnPause() {
    _player.UnPause();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> p_clip) {
    _clip = std::move(p_clip);
    _player.SetClip(_clip);
}

void AudioSource::SetVolume(float p_volume) {
    _player.SetVolume(p_volume);
    _volume = _player.volume();
}

void AudioSource::SetPitch(float p_pitch) {
    _player.SetPitch(p_pitch);
    _pitch = _player.pitch();
}

void AudioSource::SetLoop(bool p_loop) {
    _loop = p_loop;
    _player.SetLoop(p_loop);
}

void AudioSource::SetMute(bool p_mute) {
    _mute = p_mute;
    _player.SetMute(p_mute);
}

void AudioSource::SetSpatial(bool p_spatial) {
    _spatial = p_spatial;
    _player.SetSpatial(p_spatial);
    // Place skips a plain source, so the player may still hold an old position when it becomes
    // spatial.
    Place();
}

void AudioSource::SetOutput(AudioMixerGroup* p_group) {
    _output = p_group;
    _player.SetOutput(p_group);
}

} // namespace Engine
