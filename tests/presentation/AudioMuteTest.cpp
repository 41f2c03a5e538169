// The settings toggles, and the audio system as the scenes carry it.
#include "AudioFixture.h"

#include "platform/data/Instantiate.h"
#include "presentation/Mute.h"

using namespace Engine;
using namespace Tavvik;
using namespace AudioTest;
using AudioSignal::Hear;

namespace {

// Exercises the Mute toggles of the settings from a small template, and then loads the game's real
// AudioSystem template. A toggle takes its state from the stored user data when it starts, so the
// tests set that data first and run one frame before looking. After that SwitchMute has to change
// the picture, the stored flag and what is heard together.
class AudioToggles : public AudioWorld {
protected:
    void SetUp() override {
        AudioWorld::SetUp();
        WriteTemplate("Toggle", R"({"name":"Toggle","components":[{"type":"RectTransform"},
            {"type":"Image"},{"type":"Mute","m_type":"Music","m_image":"#Image"}]})");
        system = MakeSystem();
    }
    void WriteTemplate(const std::string& p_name, const std::string& p_json) {
        const auto path = _root / "content/templates" / (p_name + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << p_json;
    }
    Mute* MakeToggle(MuteType p_type) {
        Mute* toggle = Instantiate("Toggle")->GetComponent<Mute>();
        // The template says Music for every toggle, so the type is replaced here, before the first
        // frame starts the component.
        toggle->m_type = p_type;
        // The two sprites are separate objects, so comparing pointers tells which picture shows.
        toggle->m_on = Sprite::Create(nullptr, {0, 0, 1, 1});
        toggle->m_off = Sprite::Create(nullptr, {0, 0, 2, 2});
        return toggle;
    }
    AudioSystem* system = nullptr;
};

TEST_F(AudioToggles, ShowTheStoredSwitchWhenStarted) {
    Game::User().m_musicMute = true;
    Mute* music = MakeToggle(MuteType::Music);
    Mute* sfx = MakeToggle(MuteType::SFX);
    runtime.Frames(1);
    EXPECT_TRUE(music->muted());
    EXPECT_EQ(music->m_image->sprite, music->m_off);
    EXPECT_FALSE(sfx->muted());
    EXPECT_EQ(sfx->m_image->sprite, sfx->m_on);
}

TEST_F(AudioToggles, SwitchingFlipsThePictureAndTheSound) {
    Mute* music = MakeToggle(MuteType::Music);
    Mute* sfx = MakeToggle(MuteType::SFX);
    runtime.Frames(1);
    AudioSystem::PlayMusic("MusicGame");

    music->SwitchMute();
    EXPECT_EQ(music->m_image->sprite, music->m_off);
    EXPECT_TRUE(Game::User().m_musicMute);
    // Each toggle writes only its own flag.
    EXPECT_FALSE(Game::User().m_sfxMute);
    EXPECT_FALSE(Hears(Hear(), "MusicGame"));

    sfx->SwitchMute();
    EXPECT_TRUE(Game::User().m_sfxMute);
    // Asked for while effects are muted, so it must not start.
    AudioSystem::PlaySFX("Flap1");
    EXPECT_FALSE(Hears(Hear(), "Flap1"));

    music->SwitchMute();
    sfx->SwitchMute();
    EXPECT_EQ(music->m_image->sprite, music->m_on);
    EXPECT_FALSE(Game::User().m_musicMute);
    EXPECT_FALSE(Game::User().m_sfxMute);
    // The music kept running silently, so it is heard again without a second PlayMusic.
    EXPECT_TRUE(Hears(Hear(), "MusicGame"));
}

TEST_F(AudioToggles, TheButtonFindsSwitchMuteByName) {
    const TypeInfo* type = Registry::Of<Mute>();
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->FindMethod("SwitchMute"), nullptr);
    Mute* sfx = MakeToggle(MuteType::SFX);
    // The method found by name is then called with the component as its argument, as a button
    // would do it.
    runtime.Frames(1);
    (*type->FindMethod("SwitchMute"))(sfx);
    EXPECT_TRUE(Game::User().m_sfxMute);
}

TEST(AudioSystemContent, TheGamesAudioSystemTemplateLoads) {
    ASSERT_TRUE(AudioDevice::OpenLoopback());
    {
        // The inner block destroys the runtime before the device is closed below.
        Runtime runtime;
        Game::User() = UserData();
        GameObject* object = Instantiate("AudioSystem");
        auto* system = object->GetComponent<AudioSystem>();
        ASSERT_NE(system, nullptr);
        ASSERT_TRUE(system->m_music);
        ASSERT_TRUE(system->m_sfx);
        ASSERT_NE(system->m_mixer, nullptr);
        EXPECT_TRUE(system->m_music->loop());
        EXPECT_LT(system->m_mixer->highFrequencyGain(), 0.5f);
        runtime.Frames(1);
        AudioSystem::PlayMusic("MusicGame");
        EXPECT_TRUE(system->m_music->isPlaying());
        EXPECT_GT(AudioSignal::Rms(Hear()), 0.01);
        runtime.Clear();
    }
    AudioDevice::Close();
}

} // namespace
