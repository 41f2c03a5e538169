#pragma once
// Measures of what the loopback device rendered: levels and tones, for the audio tests.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace AudioSignal {

constexpr int kRate = 44100;

// A sine tone as a clip (mono unless p_channels is 2), amplitude 0.5.
inline std::shared_ptr<Engine::AudioClip> Tone(double p_hz, double p_seconds, int p_channels = 1,
                                               int p_rate = kRate) {
    const int frames = int(p_seconds * p_rate);
    std::vector<std::int16_t> samples(size_t(frames) * size_t(p_channels));
    for (int i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2 * std::numbers::pi * p_hz * i / p_rate);
        for (int c = 0; c < p_channels; ++c)
            samples[size_t(i * p_channels + c)] = std::int16_t(v * 32767);
    }
    return Engine::AudioClip::FromSamples("tone" + std::to_string(int(p_hz)), std::move(samples),
                                          p_channels, p_rate);
}

// The bytes of a 16-bit PCM WAV file holding p_samples (interleaved).
inline std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& p_samples,
                                          int p_channels, int p_rate) {
    std::vector<std::uint8_t> b;
    auto text = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    const auto bytes = std::uint32_t(p_samples.size() * 2);
    text("RIFF");
    u32(36 + bytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);
    u16(std::uint16_t(p_channels));
    u32(std::uint32_t(p_rate));
    u32(std::uint32_t(p_rate * p_channels * 2));
    u16(std::uint16_t(p_channels * 2));
    u16(16);
    text("data");
    u32(bytes);
    for (auto s : p_samples)
        u16(std::uint16_t(s));
    return b;
}

// Writes a clip's samples as a WAV file.
inline void WriteWav(const std::filesystem::path& p_path, const Engine::AudioClip& p_clip) {
    std::filesystem::create_directories(p_path.parent_path());
    const auto bytes = WavBytes(p_clip.data(), p_clip.channels(), p_clip.frequency());
    std::ofstream(p_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// One channel (0 left, 1 right) of interleaved stereo.
inline std::vector<float> Channel(const std::vector<float>& p_stereo, int p_channel) {
    std::vector<float> out(p_stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = p_stereo[2 * i + size_t(p_channel)];
    return out;
}

inline double Rms(const std::vector<float>& p_samples) {
    if (p_samples.empty())
        return 0;
    double sum = 0;
    for (float s : p_samples)
        sum += double(s) * s;
    return std::sqrt(sum / double(p_samples.size()));
}

// Renders p_skip frames (gains settle), then p_frames to measure; returns the left channel.
inline std::vector<float> Hear(int p_frames = 4410, int p_skip = 1000) {
    Engine::AudioDevice::Render(p_skip);
    return Channel(Engine::AudioDevice::Render(p_frames), 0);
}

// Amplitude of the component at p_hz (Goertzel), comparable across frequencies.
inline double Magnitude(const std::vector<float>& p_samples, double p_hz, int p_rate = kRate) {
    const double w = 2 * std::numbers::pi * p_hz / p_rate;
    const double k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : p_samples) {
        const double s0 = x + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / double(p_samples.size());
}

// Frequency of a pure tone from its rising zero crossings.
inline double Frequency(const std::vector<float>& p_samples, int p_rate = kRate) {
    int first = -1, last = -1, crossings = 0;
    for (size_t i = 1; i < p_samples.size(); ++i) {
        if (p_samples[i - 1] < 0 && p_samples[i] >= 0) {
            if (first < 0)
                first = int(i);
            last = int(i);
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    return double(crossings - 1) * p_rate / double(last - first);
}

} // namespace AudioSignal
