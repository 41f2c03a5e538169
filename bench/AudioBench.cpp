// What sound costs a frame: mixing many voices (rendered through the loopback device, as the
// device's own thread would), starting one-shots, and finding a clip by key.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioPlayer.h"
#include "presentation/AudioDB.h"

using namespace Engine;

namespace {

std::shared_ptr<AudioClip> Tone(double p_hz) {
    std::vector<std::int16_t> samples(44100);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(8000 * std::sin(2 * std::numbers::pi * p_hz * double(i) / 44100));
    return AudioClip::FromSamples("tone", std::move(samples), 1, 44100);
}

// One 60 fps frame of output (735 frames) with N looping voices sounding.
void MixFrame(benchmark::State& p_state) {
    AudioDevice::OpenLoopback();
    auto clip = Tone(440);
    std::vector<std::unique_ptr<AudioPlayer>> players;
    for (int i = 0; i < p_state.range(0); ++i) {
        auto& player = players.emplace_back(std::make_unique<AudioPlayer>());
        player->SetClip(clip);
        player->SetLoop(true);
        player->SetVolume(0.05f);
        player->Play();
    }
    for (auto _ : p_state)
        benchmark::DoNotOptimize(AudioDevice::Render(735));
    players.clear();
    AudioDevice::Close();
}
BENCHMARK(MixFrame)->Arg(1)->Arg(8)->Arg(16);

void StartOneShot(benchmark::State& p_state) {
    AudioDevice::OpenLoopback();
    auto clip = Tone(880);
    AudioPlayer player;
    for (auto _ : p_state)
        player.PlayOneShot(clip);
    player.Stop();
    AudioDevice::Close();
}
BENCHMARK(StartOneShot);

void FindClipByKey(benchmark::State& p_state) {
    Tavvik::AudioDB::Get("UIOk"); // the databases load once
    for (auto _ : p_state)
        benchmark::DoNotOptimize(Tavvik::AudioDB::Get("UIBack"));
}
BENCHMARK(FindClipByKey);

} // namespace
