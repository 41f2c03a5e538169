#pragma once
// A mixer group: an output route that colours what goes through it with a low-pass and a gain.
// The music goes through one while an overlay screen is shown, so it sounds muffled behind it.
// As content (content/assets/NAME.json):
//   { "type": "AudioMixerGroup", "volume": 0.6, "highFrequencyGain": 0.08 }
#include <cstdint>

#include "platform/data/Data.h"

namespace Engine {

class AudioMixerGroup : public Asset {
public:
    AudioMixerGroup() = default;
    ~AudioMixerGroup() override;

    // Linear gain of everything routed here (0 to 1).
    void SetVolume(float p_volume);
    float volume() const { return _volume; }
    // Gain of the high frequencies (0 to 1; 1 lets everything through). The low-pass shelf sits
    // at 5 kHz: 0.05 leaves a muffled, distant sound.
    void SetHighFrequencyGain(float p_gain);
    float highFrequencyGain() const { return _gainHF; }

    // Bumps whenever a setting changes, so sources on this route know to take it again.
    std::uint32_t version() const { return _version; }
    // The OpenAL filter for the current output; 0 when the device has no filters.
    unsigned Filter() const;

    static void Reflect(TypeBuilder<AudioMixerGroup>& p_type);

private:
    float _volume = 1.f;
    float _gainHF = 1.f;
    std::uint32_t _version = 1;
    mutable unsigned _filter = 0;
    mutable std::uint64_t _generation = 0;
    mutable std::uint32_t _appliedVersion = 0;
};

} // namespace Engine
