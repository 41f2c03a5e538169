/*
 * Keeps a route's two gains and turns them into an OpenAL low-pass filter when one is asked for.
 * The setters just store a value and raise the version; Filter makes the filter if needed and
 * sends the gains if the version moved on.
 */
#include "platform/audio/AudioMixer.h"

#include <AL/al.h>
#include <AL/efx.h>

#include <algorithm>

#include "platform/audio/AudioDevice.h"

namespace Engine {

ENGINE_REGISTER(AudioMixerGroup)

void AudioMixerGroup::Reflect(TypeBuilder<AudioMixerGroup>& p_type) {
    p_type.Field("volume", &AudioMixerGroup::_volume)
        .Field("highFrequencyGain", &AudioMixerGroup::_gainHF);
}

void AudioMixerGroup::SetVolume(float p_volume) {
    _volume = std::clamp(p_volume, 0.f, 1.f);
    ++_version;
}

void AudioMixerGroup::SetHighFrequencyGain(float p_gain) {
    _gainHF = std::clamp(p_gain, 0.f, 1.f);
    ++_version;
}

unsigned AudioMixerGroup::Filter() const {
    if (!AudioDevice::HasLowPass())
        return 0;
    const auto& efx = AudioDevice::EfxFunctions();
    // A filter of an earlier generation went with its device, so its name is forgotten without a
    // delete call.
    if (!_filter || _generation != AudioDevice::Generation()) {
        _filter = 0;
        _generation = AudioDevice::Generation();
        alGetError();
        efx.genFilters(1, &_filter);
        if (alGetError() != AL_NO_ERROR) {
            _filter = 0;
            AudioDevice::WarnOnce("filters",
                                  "cannot make a mixer filter; the route plays unfiltered");
            return 0;
        }
        efx.filteri(_filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        // The version starts at 1, so 0 makes the next block send both gains to the new filter.
        _appliedVersion = 0;
    }
    if (_appliedVersion != _version) {
        efx.filterf(_filter, AL_LOWPASS_GAIN, _volume);
        efx.filterf(_filter, AL_LOWPASS_GAINHF, _gainHF);
        _appliedVersion = _version;
    }
    return _filter;
}

AudioMixerGroup::~AudioMixerGroup() {
    // A name from an older generation may by now belong to another group's filter.
    if (_filter && _generation == AudioDevice::Generation() && AudioDevice::HasLowPass())
        AudioDevice::EfxFunctions().deleteFilters(1, &_filter);
}

} // namespace Engine
