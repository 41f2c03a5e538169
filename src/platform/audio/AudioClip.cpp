/*
 * Loads 16-bit PCM sounds and hands them to OpenAL when they are first needed. Content reaches a
 * clip through DataKind::Read and Find, which caches by name and goes through LoadWav,
 * FromWavBytes and FromSamples on a miss. The clip keeps its samples for life, and Buffer uploads
 * them again whenever AudioDevice's generation has changed. An OpenAL id is therefore valid only
 * together with the generation stored beside it.
 */
#include "platform/audio/AudioClip.h"

#include <AL/al.h>

#include <bit>
#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/audio/AudioDevice.h"
#include "platform/data/ContentCache.h"
#include "platform/data/Resources.h"
#include "platform/runtime/FileBytes.h"

namespace Engine {

namespace {

// Assembles a little-endian value byte by byte, so neither the host's byte order nor alignment
// matters: 44 AC 00 00 in hex gives 44100. Each byte is widened before the shift, as shifting a
// high byte by 24 would overflow an int. The caller must have checked that four bytes are there.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

[[noreturn]] void Fail(const std::string& p_source, const std::string& p_what) {
    throw std::runtime_error(p_source + ": not a usable WAV file: " + p_what);
}

// A local static is built on first use, so it does not depend on the order in which other files'
// globals are initialised.
ContentCache<AudioClip>& Clips() {
    static ContentCache<AudioClip> cache;
    return cache;
}

// Callers check the name with IsSafeName before using the path.
std::string FileOf(const std::string& p_name) {
    return "audio/" + p_name + ".wav";
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(const std::vector<std::uint8_t>& p_bytes,
                                                   const std::string& p_name,
                                                   const std::string& p_source) {
    const std::uint8_t* b = p_bytes.data();
    const size_t size = p_bytes.size();
    // The size is tested first because the comparisons read up to byte 12.
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        Fail(p_source, "no RIFF/WAVE header");
    int channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    // Walks the chunks in whatever order they come and skips unknown ones. Fewer than 8 bytes left
    // over cannot hold a chunk header and are ignored.
    while (at + 8 <= size) {
        const std::uint8_t* chunk = b + at;
        const size_t chunkSize = U32(chunk + 4);
        // Written as a subtraction, which cannot wrap because the loop guarantees at + 8 <= size;
        // adding a huge chunkSize could overflow where size_t is 32 bits.
        if (chunkSize > size - at - 8)
            Fail(p_source, "a chunk runs past the end of the file");
        const std::uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16, the bits per sample being at 14 and 15.
            if (chunkSize < 16)
                Fail(p_source, "format chunk too short");
            int format = U16(body);
            channels = U16(body + 2);
            rate = int(U32(body + 4));
            bits = U16(body + 14);
            // WAVE_FORMAT_EXTENSIBLE carries the real format at the start of its sub-format.
            if (format == 0xFFFE && chunkSize >= 26)
                format = U16(body + 24);
            if (format != 1)
                Fail(p_source, "only PCM is supported (format " + std::to_string(format) + ")");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Points into p_bytes, without a copy; the samples are copied out before this function
            // returns.
            data = body;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even length, and the padding is not part of the stored size: a
        // 5-byte chunk moves on by 8 + 5 + 1 = 14.
        at += 8 + chunkSize + (chunkSize & 1);
    }
    // Checked after the loop because the format and data chunks may appear in either order.
    if (!haveFormat)
        Fail(p_source, "no format chunk");
    if (!data)
        Fail(p_source, "no data chunk");
    if (bits != 16)
        Fail(p_source, "only 16-bit samples are supported (got " + std::to_string(bits) + ")");
    if (channels != 1 && channels != 2)
        Fail(p_source,
             "only mono or stereo is supported (got " + std::to_string(channels) + " channels)");
    // Also catches stored rates too large for an int, which turned negative in the conversion.
    if (rate < 1000 || rate > 192000)
        Fail(p_source, "sample rate " + std::to_string(rate) + " is out of range");

    // Counts whole frames only: 10 bytes of stereo make 10 / 4 = 2 frames, and the last 2 bytes
    // are dropped.
    const size_t frames = dataSize / (2 * size_t(channels));
    std::vector<std::int16_t> samples(frames * size_t(channels));
    // The file is little-endian, so a host of the same order can copy the block as it is; others
    // convert each sample.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(samples.data(), data, samples.size() * sizeof(std::int16_t));
    } else {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::int16_t(U16(data + 2 * i));
    }
    return FromSamples(p_name, std::move(samples), channels, rate);
}

// Uses the opened flag to tell a file that would not open from one that failed while being read.
// The clip is named after the file without folder or extension.
std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& p_path) {
    bool opened = false;
    const auto bytes = ReadFileBytes(p_path, &opened);
    if (!bytes)
        throw std::runtime_error(p_path.string() + (opened ? ": cannot read the sound file"
                                                           : ": cannot open the sound file"));
    return FromWavBytes(*bytes, p_path.stem().string(), p_path.string());
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::string& p_name,
                                                  std::vector<std::int16_t> p_samples,
                                                  int p_channels, int p_frequency) {
    // Checked first, as the frame count below divides by it.
    if (p_channels != 1 && p_channels != 2)
        throw std::invalid_argument("AudioClip " + p_name + ": channels must be 1 or 2");
    if (p_frequency <= 0)
        throw std::invalid_argument("AudioClip " + p_name + ": bad frequency");
    auto clip = std::make_shared<AudioClip>();
    clip->name = p_name;
    clip->_channels = p_channels;
    clip->_frequency = p_frequency;
    clip->_frames = int(p_samples.size() / size_t(p_channels));
    // Drops an incomplete last frame, so _data holds exactly _frames * channels values: 5 stereo
    // samples become 2 frames and 4 samples.
    p_samples.resize(size_t(clip->_frames) * size_t(p_channels));
    clip->_data = std::move(p_samples);
    return clip;
}

// Misses are cached as well as hits, so an unknown name returns nullptr without another search
// until the cache is cleared.
std::shared_ptr<AudioClip> AudioClip::Find(const std::string& p_name) {
    auto& cache = Clips().Get();
    if (auto it = cache.find(p_name); it != cache.end())
        return it->second;
    std::shared_ptr<AudioClip> clip;
    if (!Resources::IsSafeName(p_name)) {
        AudioDevice::WarnOnce(("clip:" + p_name).c_str(),
                              ("refused the sound name \"" + p_name + "\"").c_str());
    } else if (auto path = Resources::Find(FileOf(p_name))) {
        try {
            // A broken file leaves by exception before the cache is written, so the next call
            // reads it again.
            clip = LoadWav(*path);
        } catch (const std::runtime_error& e) {
            throw ContentError(FileOf(p_name), "",
                               std::string("expected a 16-bit PCM WAV file: ") + e.what());
        }
        // Replaces the bare file name set by LoadWav with the full lookup name, which may include
        // a folder.
        clip->name = p_name;
    } else {
        AudioDevice::WarnOnce(("clip:" + p_name).c_str(),
                              ("there is no sound named " + p_name).c_str());
    }
    cache[p_name] = clip;
    return clip;
}

// Clips held elsewhere live on through their shared_ptr; a later Find loads a separate object.
void AudioClip::ClearCache() {
    Clips().Clear();
}

// Creates the buffer on demand and returns 0 when there is no output, no samples or an OpenAL
// failure. Failures leave _buffer at 0, so a later call tries again.
unsigned AudioClip::Buffer() const {
    if (!AudioDevice::Ensure())
        return 0;
    if (_buffer && _generation == AudioDevice::Generation())
        return _buffer;
    // An id from an earlier generation is forgotten, not deleted, since in the current output the
    // same number could belong to another buffer.
    _buffer = 0;
    _generation = AudioDevice::Generation();
    if (_frames == 0)
        return 0;
    ALuint buffer = 0;
    // Clears any error left by earlier calls, so that the check below sees only the result of
    // alGenBuffers.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        AudioDevice::WarnOnce("buffers", "cannot make more sound buffers");
        return 0;
    }
    // The size is in bytes, not samples. OpenAL copies the data, so the buffer does not depend on
    // _data afterwards.
    alBufferData(buffer, _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, _data.data(),
                 ALsizei(_data.size() * sizeof(std::int16_t)), _frequency);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        AudioDevice::WarnOnce("bufferdata", "a sound could not be handed to the device");
        return 0;
    }
    _buffer = buffer;
    return _buffer;
}

// Deletes the buffer only if it belongs to the current generation and the device is audible; an id
// from an older output must not be used here.
AudioClip::~AudioClip() {
    // A buffer still attached to a source cannot be deleted; sources let go of clips first.
    if (_buffer && _generation == AudioDevice::Generation() && AudioDevice::IsAudible()) {
        alDeleteBuffers(1, &_buffer);
        // Discards an error from the deletion so that it is not blamed on a later call.
        alGetError();
    }
}

void DataKind<std::shared_ptr<AudioClip>>::Read(const Json& p_json,
                                                std::shared_ptr<AudioClip>& p_value,
                                                LoadContext& p_ctx) {
    if (p_json.is_null()) {
        p_value = nullptr;
        return;
    }
    if (!p_json.is_string())
        p_ctx.Fail("expected the name of a sound");
    // Broken content says so once, in the content error, not in a warning as well.
    const std::string& name = p_json.get_ref<const std::string&>();
    if (!Resources::IsSafeName(name) || !Resources::Exists(FileOf(name)))
        p_ctx.Fail("expected the name of a sound, but there is no sound \"" + name + "\"");
    p_value = AudioClip::Find(name);
    // Still possible after the existence check: Find may return a nullptr cached before the file
    // was there.
    if (!p_value)
        p_ctx.Fail("expected the name of a sound, but there is no sound \"" +
                   p_json.get<std::string>() + "\"");
}

} // namespace Engine
