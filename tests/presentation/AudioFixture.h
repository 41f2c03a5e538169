#pragma once
// A small world for the audio rules: a content folder of pure tones registered under keys, the
// loopback device to hear them, and an audio system with its music and effects sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "support/AudioSignal.h"
#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Runtime.h"
#include "presentation/AudioSystem.h"
#include "support/TempFolder.h"

namespace AudioTest {

// Each key plays a tone of its own, so what is heard tells which key played.
inline const std::map<std::string, double>& Tones() {
    static const std::map<std::string, double> tones = {
        {"MusicGame", 220}, {"Ambiant", 330}, {"Flap1", 1320}, {"Flap2", 1760}, {"Rain", 2640},
        {"UIOk", 523},      {"UIBack", 392},  {"Bird", 2960},  {"Short", 880}};
    return tones;
}

// Counts AudioMuteEvent deliveries.
class MuteListener : public Engine::Component {
public:
    int count = 0;
    void HandleEvent(const Tavvik::AudioMuteEvent&) { ++count; }
};

class AudioWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Engine::AudioDevice::OpenLoopback(AudioSignal::kRate));
        std::string entries;
        for (const auto& [key, hz] : Tones()) {
            const double seconds = key == "Short" ? 0.05 : 2.0;
            AudioSignal::WriteWav(_root / "content/audio" / (key + ".wav"),
                                  *AudioSignal::Tone(hz, seconds));
            entries += std::string(entries.empty() ? "" : ",") + R"({"m_key":")" + key +
                       R"(","m_clip":")" + key + R"("})";
        }
        WriteAsset("audio/Main", R"({"type":"AudioDB","m_entries":[)" + entries + "]}");
        WriteAsset("Muffle", R"({"type":"AudioMixerGroup","volume":0.5,"highFrequencyGain":0.05})");
        _content = Engine::Resources::ContentRoot();
        _generated = Engine::Resources::GeneratedRoot();
        Engine::Resources::SetContentRoot(_root / "content");
        Engine::Resources::SetGeneratedRoot(_root / "generated");
        Tavvik::Game::User() = Tavvik::UserData();
    }

    void TearDown() override {
        runtime.Clear();
        Engine::AudioDevice::SetSilenced(false);
        Engine::AudioDevice::SetSuspended(false);
        Engine::Resources::SetContentRoot(_content);
        Engine::Resources::SetGeneratedRoot(_generated);
        Engine::AudioDevice::Close();
    }

    void WriteAsset(const std::string& p_name, const std::string& p_json) {
        const auto path = _root / "content/assets" / (p_name + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << p_json;
    }

    static Engine::AudioSource* MakeSource(const std::string& p_name,
                                           Engine::Transform* p_parent = nullptr) {
        auto* source =
            Engine::GameObject::Create(p_name, p_parent)->AddComponent<Engine::AudioSource>();
        source->playOnAwake = false;
        return source;
    }

    // An audio system as the scenes carry it: a looping music source, an effects source, a route.
    Tavvik::AudioSystem* MakeSystem(const std::string& p_name = "AudioSystem") {
        auto* object = Engine::GameObject::Create(p_name);
        Engine::AudioSource* music = MakeSource("Music", object->transform());
        music->SetLoop(true);
        Engine::AudioSource* sfx = MakeSource("SFX", object->transform());
        auto* system = object->AddComponent<Tavvik::AudioSystem>();
        system->m_music.Reset(music);
        system->m_sfx.Reset(sfx);
        system->m_mixer = Engine::Resources::Load<Engine::AudioMixerGroup>("Muffle");
        return system;
    }

    // What plays after the gains settled: the size of each key's tone.
    static double Level(const std::vector<float>& p_heard, const std::string& p_key) {
        return AudioSignal::Magnitude(p_heard, Tones().at(p_key));
    }
    static bool Hears(const std::vector<float>& p_heard, const std::string& p_key) {
        return Level(p_heard, p_key) > 0.05;
    }

    Engine::Runtime runtime;
    TestSupport::TempFolder _root{"audio"};
    std::filesystem::path _content, _generated;
};

} // namespace AudioTest
