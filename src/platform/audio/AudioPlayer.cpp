/*
 * Plays clips through OpenAL sources that are made on first use and then reused. Play and
 * PlayOneShot ask AudioDevice::Ensure for an output; Start then prepares the voice, attaches the
 * clip's buffer and has Apply send the settings before the sound begins. Setters such as SetVolume
 * run ApplyAll, so a change reaches sounds already playing. After a device change the old voices
 * are no longer valid and Prepare makes new sources.
 */
#include "platform/audio/AudioPlayer.h"

#include <AL/al.h>
#include <AL/efx.h>

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

namespace Engine {

namespace {
// Begins with AL_STOPPED so that a failed query reads as not sounding.
ALint StateOf(unsigned p_source) {
    ALint state = AL_STOPPED;
    alGetSourcei(p_source, AL_SOURCE_STATE, &state);
    return state;
}
} // namespace

AudioPlayer::~AudioPlayer() {
    auto release = [this](Voice& v) {
        if (Valid(v))
            alDeleteSources(1, &v.source);
        v.source = 0;
    };
    release(_main);
    for (auto& v : _shots)
        release(v);
    alGetError();
}

// The generation test rejects names from a replaced context, which may equal names in use in the
// new one.
bool AudioPlayer::Valid(const Voice& p_voice) const {
    return p_voice.source != 0 && p_voice.generation == AudioDevice::Generation() &&
           AudioDevice::IsAudible();
}

bool AudioPlayer::Sounding(const Voice& p_voice, bool p_countPaused) const {
    if (!Valid(p_voice))
        return false;
    const ALint state = StateOf(p_voice.source);
    return state == AL_PLAYING || (p_countPaused && state == AL_PAUSED);
}

bool AudioPlayer::Prepare(Voice& p_voice) {
    if (!AudioDevice::Ensure())
        return false;
    if (Valid(p_voice))
        return true;
    p_voice = Voice{};
    // Cleared first so that the check below sees the result of alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        AudioDevice::WarnOnce("sources", "too many sounds at once; some are not played");
        return false;
    }
    p_voice.source = source;
    p_voice.generation = AudioDevice::Generation();
    return true;
}

// Expects a valid voice. With a filter the group's volume is the filter's own gain, so it is
// multiplied in here just when there is none: volume 0.8, scale 0.5 and group volume 0.6 give
// AL_GAIN 0.4 with a filter and 0.24 without.
void AudioPlayer::Apply(Voice& p_voice, bool p_main) {
    const unsigned s = p_voice.source;
    float gain = _mute ? 0.f : _volume * p_voice.scale;
    const bool filters = AudioDevice::HasLowPass();
    unsigned filter = AL_FILTER_NULL;
    if (AudioMixerGroup* group = _output.Get()) {
        filter = filters ? group->Filter() : 0;
        // Without filters the route can still lower the level.
        if (!filter)
            gain *= group->volume();
        _outputVersion = group->version();
    }
    alSourcef(s, AL_GAIN, gain);
    alSourcef(s, AL_PITCH, _pitch);
    alSourcei(s, AL_LOOPING, p_main && _loop ? AL_TRUE : AL_FALSE);
    // A plain sound sits at the origin relative to the listener, so distance does not change its
    // level.
    alSourcei(s, AL_SOURCE_RELATIVE, _spatial ? AL_FALSE : AL_TRUE);
    const Vector3 at = _spatial ? _position : Vector3{};
    alSource3f(s, AL_POSITION, at.x, at.y, at.z);
    // OpenAL copies the filter's settings when it is attached, so a changed filter has to be
    // attached again to be heard.
    if (filters)
        alSourcei(s, AL_DIRECT_FILTER, ALint(filter));
    alGetError();
}

void AudioPlayer::ApplyAll() {
    if (Valid(_main))
        Apply(_main, true);
    for (auto& v : _shots)
        if (Valid(v))
            Apply(v, false);
}

void AudioPlayer::Start(Voice& p_voice, const std::shared_ptr<AudioClip>& p_clip, bool p_main) {
    if (!Prepare(p_voice))
        return;
    const unsigned buffer = p_clip->Buffer();
    // OpenAL refuses a new buffer on a playing or paused source, so it is stopped first.
    alSourceStop(p_voice.source);
    alSourcei(p_voice.source, AL_BUFFER, ALint(buffer));
    p_voice.clip = buffer ? p_clip : nullptr;
    p_voice.started = ++_startCount;
    Apply(p_voice, p_main);
    if (buffer)
        alSourcePlay(p_voice.source);
    alGetError();
}

void AudioPlayer::Halt(Voice& p_voice) {
    if (Valid(p_voice)) {
        alSourceStop(p_voice.source);
        // A buffer still attached to a source cannot be deleted, so it is detached before the clip
        // is let go.
        alSourcei(p_voice.source, AL_BUFFER, 0);
        alGetError();
    }
    p_voice.clip = nullptr;
}

void AudioPlayer::SetClip(std::shared_ptr<AudioClip> p_clip) {
    if (p_clip == _clip)
        return;
    // A new clip replaces the one the main voice was playing, as on any audio source.
    Halt(_main);
    _silentLoop = false;
    _clip = std::move(p_clip);
}

void AudioPlayer::Play() {
    if (_paused)
        UnPause();
    if (!_clip)
        return;
    // Without an output just a loop is remembered as playing; a clip that plays once counts as
    // finished at once.
    if (!AudioDevice::Ensure()) {
        _silentLoop = _loop;
        return;
    }
    Start(_main, _clip, true);
}

void AudioPlayer::PlayOneShot(const std::shared_ptr<AudioClip>& p_clip, float p_volumeScale) {
    if (_paused)
        UnPause();
    if (!p_clip || !AudioDevice::Ensure())
        return;
    // Takes a voice that is neither playing nor paused, else a new one while there are fewer than
    // 16, else the one with the lowest start number: with starts 21 to 36 sounding, 21 is cut off.
    Voice* voice = nullptr;
    for (auto& v : _shots)
        if (!Sounding(v, true)) {
            voice = &v;
            break;
        }
    if (!voice && int(_shots.size()) < kMaxOneShots)
        voice = &_shots.emplace_back();
    if (!voice)
        voice =
            &*std::min_element(_shots.begin(), _shots.end(), [](const Voice& a, const Voice& b) {
                return a.started < b.started;
            });
    voice->scale = std::max(0.f, p_volumeScale);
    Start(*voice, p_clip, false);
}

void AudioPlayer::Stop() {
    Halt(_main);
    for (auto& v : _shots)
        Halt(v);
    _paused = false;
    _silentLoop = false;
}

void AudioPlayer::Pause() {
    bool held = false;
    auto hold = [&](Voice& v) {
        if (Sounding(v, false)) {
            alSourcePause(v.source);
            held = true;
        }
    };
    hold(_main);
    for (auto& v : _shots)
        hold(v);
    alGetError();
    // Set just when something was held, so pausing an idle player does not make it report paused.
    if (held || _silentLoop)
        _paused = true;
}

void AudioPlayer::UnPause() {
    auto resume = [&](Voice& v) {
        // alSourcePlay would start a stopped voice over, so just paused ones are resumed.
        if (Valid(v) && StateOf(v.source) == AL_PAUSED)
            alSourcePlay(v.source);
    };
    resume(_main);
    for (auto& v : _shots)
        resume(v);
    alGetError();
    _paused = false;
}

bool AudioPlayer::IsPlaying() const {
    if (!AudioDevice::IsAudible())
        return _silentLoop && !_paused;
    if (Sounding(_main, false))
        return true;
    return std::any_of(_shots.begin(), _shots.end(),
                       [this](const Voice& v) { return Sounding(v, false); });
}

float AudioPlayer::Time() const {
    if (!Valid(_main))
        return 0.f;
    ALfloat seconds = 0;
    alGetSourcef(_main.source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioPlayer::SetVolume(float p_volume) {
    _volume = std::clamp(p_volume, 0.f, 1.f);
    ApplyAll();
}

void AudioPlayer::SetPitch(float p_pitch) {
    // OpenAL wants a positive pitch; a zero pitch would freeze the voice, so keep a floor.
    _pitch = std::clamp(p_pitch, 0.01f, 8.f);
    ApplyAll();
}

void AudioPlayer::SetLoop(bool p_loop) {
    _loop = p_loop;
    // A silent loop ends as soon as looping is turned off; turning it on does not start one.
    if (!p_loop)
        _silentLoop = false;
    ApplyAll();
}

void AudioPlayer::SetMute(bool p_mute) {
    _mute = p_mute;
    ApplyAll();
}

void AudioPlayer::SetOutput(AudioMixerGroup* p_group) {
    _output.Reset(p_group);
    _outputVersion = 0;
    ApplyAll();
}

void AudioPlayer::SetSpatial(bool p_spatial) {
    _spatial = p_spatial;
    ApplyAll();
}

void AudioPlayer::SetPosition(const Vector3& p_position) {
    if (p_position == _position)
        return;
    _position = p_position;
    // A plain player just stores the position; SetSpatial sends it later.
    if (_spatial)
        ApplyAll();
}

void AudioPlayer::Refresh() {
    AudioMixerGroup* group = _output.Get();
    // An _outputVersion of 0 means no route is applied. A nonzero one without a group means the
    // group is gone, and one ApplyAll takes its filter off the voices.
    if (group ? group->version() != _outputVersion : _outputVersion != 0) {
        if (!group)
            _outputVersion = 0;
        ApplyAll();
    }
}

} // namespace Engine
