#pragma once
// A sound in memory: 16-bit PCM, mono or stereo. The samples stay here so the OpenAL buffer can
// be made again when the output device changes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/Data.h"
#include "platform/runtime/Object.h"

namespace Engine {

class AudioClip : public Object {
public:
    // Reads a RIFF/WAVE file of 16-bit PCM; throws std::runtime_error naming the file and the
    // fault.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& p_path);
    // Same from bytes already in memory; p_source names them in error messages.
    static std::shared_ptr<AudioClip> FromWavBytes(const std::vector<std::uint8_t>& p_bytes,
                                                   const std::string& p_name,
                                                   const std::string& p_source);
    // Interleaved samples; p_channels is 1 or 2.
    static std::shared_ptr<AudioClip> FromSamples(const std::string& p_name,
                                                  std::vector<std::int16_t> p_samples,
                                                  int p_channels, int p_frequency);

    // Finds a clip by name: audio/NAME.wav of the content folder, else of the generated sounds.
    // Cached until the content is unloaded. nullptr (and one warning per name) when there is
    // none; a broken file throws ContentError.
    static std::shared_ptr<AudioClip> Find(const std::string& p_name);
    static void ClearCache();

    int channels() const { return _channels; }
    int frequency() const { return _frequency; }
    int samples() const { return _frames; } // frames per channel
    float length() const { return _frequency > 0 ? float(_frames) / float(_frequency) : 0.f; }
    const std::vector<std::int16_t>& data() const { return _data; }

    // The OpenAL buffer for the current output; 0 while silent.
    unsigned Buffer() const;

    AudioClip() = default;
    ~AudioClip() override;

private:
    std::vector<std::int16_t> _data;
    int _channels = 1;
    int _frequency = 44100;
    int _frames = 0;
    mutable unsigned _buffer = 0;
    mutable std::uint64_t _generation = 0;
};

// Content names a clip by its name: "m_clip": "Flap1". A missing sound is broken content.
template <> struct DataKind<std::shared_ptr<AudioClip>> {
    static void Read(const Json& p_json, std::shared_ptr<AudioClip>& p_value, LoadContext& p_ctx);
};

} // namespace Engine
