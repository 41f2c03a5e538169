// Emitters: keyed sounds on the shared source or an own source, loops that follow the switch.
#include "AudioFixture.h"

#include "presentation/AudioEmitter.h"

using namespace Engine;
using namespace Tavvik;
using namespace AudioTest;
using AudioSignal::Hear;

namespace {

// Triggers AudioEmitter components beside a live audio system and listens to the loopback device
// to tell which keys sounded. MakeEmitter builds an emitter with or without a source of its own,
// which decides whether its sounds go there or to the system's shared effects source. The tests
// then cover layering and cutting, random pitch, playing on enable, and loops that follow the
// effects switch. For the switch tests a frame has to run first, so that the emitters have
// started.
class AudioEmitters : public AudioWorld {
protected:
    void SetUp() override {
        AudioWorld::SetUp();
        system = MakeSystem();
    }
    AudioEmitter* MakeEmitter(const std::string& p_key, bool p_ownSource) {
        auto* object = GameObject::Create("Emitter");
        AudioSource* source = nullptr;
        if (p_ownSource) {
            source = object->AddComponent<AudioSource>();
            source->playOnAwake = false;
        }
        auto* emitter = object->AddComponent<AudioEmitter>();
        emitter->m_soundSource.Reset(source);
        emitter->m_key = p_key;
        return emitter;
    }
    AudioSystem* system = nullptr;
};

TEST_F(AudioEmitters, WithoutASourceTheSharedOnePlays) {
    AudioEmitter* emitter = MakeEmitter("Flap1", false);
    emitter->Trigger();
    EXPECT_TRUE(system->m_sfx->isPlaying());
    // On the shared source even TriggerSFX does not cut: Flap1 is still heard below.
    emitter->TriggerSFX("Flap2");
    const auto heard = Hear();
    EXPECT_TRUE(Hears(heard, "Flap1"));
    EXPECT_TRUE(Hears(heard, "Flap2"));
}

TEST_F(AudioEmitters, TriggerPlaysOverAndTriggerSFXCuts) {
    AudioEmitter* emitter = MakeEmitter("Flap1", true);
    emitter->Trigger();
    // Changing the key between triggers puts two different sounds on the one source.
    emitter->m_key = "Flap2";
    emitter->Trigger();
    auto heard = Hear();
    EXPECT_TRUE(Hears(heard, "Flap1"));
    EXPECT_TRUE(Hears(heard, "Flap2"));
    EXPECT_FALSE(system->m_sfx->isPlaying());

    emitter->TriggerSFX("Bird");
    heard = Hear();
    EXPECT_TRUE(Hears(heard, "Bird"));
    // The flap tones last two seconds and would still be sounding here if they had not been cut.
    EXPECT_FALSE(Hears(heard, "Flap1"));
    EXPECT_FALSE(Hears(heard, "Flap2"));
}

TEST_F(AudioEmitters, RandomPitchStaysInItsRange) {
    AudioEmitter* emitter = MakeEmitter("Bird", true);
    emitter->m_randomPitch = true;
    emitter->m_minPitch = 0.8f;
    emitter->m_maxPitch = 1.25f;
    // Both start outside the range, so the first trigger replaces them.
    float lowest = 10, highest = 0;
    for (int i = 0; i < 200; ++i) {
        emitter->Trigger();
        lowest = std::min(lowest, emitter->m_soundSource->pitch());
        highest = std::max(highest, emitter->m_soundSource->pitch());
    }
    EXPECT_GE(lowest, 0.8f);
    EXPECT_LE(highest, 1.25f);
    // Equal bounds would mean that the pitch never varied.
    EXPECT_LT(lowest, highest);
}

TEST_F(AudioEmitters, PlaysWhenEnabledAndLoopsWhenAsked) {
    auto* object = GameObject::Create("Rain");
    // Inactive while the fields are filled in, so that the first enabling already finds the key,
    // the source and both flags.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->playOnAwake = false;
    auto* emitter = object->AddComponent<AudioEmitter>();
    emitter->m_soundSource.Reset(source);
    emitter->m_key = "Rain";
    emitter->m_playWhenEnabled = true;
    emitter->m_playOnLoop = true;
    EXPECT_FALSE(source->isPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
    object->SetActive(false); // a pooled object going back is quiet
    EXPECT_FALSE(source->isPlaying());
    object->SetActive(true);
    EXPECT_TRUE(Hears(Hear(), "Rain"));
}

TEST_F(AudioEmitters, LoopsPauseWhileEffectsAreMutedAndComeBack) {
    AudioEmitter* looping = MakeEmitter("Rain", true);
    looping->m_playOnLoop = true;
    AudioEmitter* once = MakeEmitter("Bird", true);
    runtime.Frames(1); // emitters with a source listen from their start
    looping->Trigger();
    once->Trigger();

    AudioSystem::MuteSFX(true);
    EXPECT_TRUE(looping->m_soundSource->isPaused());
    EXPECT_FALSE(once->m_soundSource->isPaused()); // a one-time sound plays out
    auto heard = Hear();
    EXPECT_FALSE(Hears(heard, "Rain"));
    EXPECT_TRUE(Hears(heard, "Bird"));

    // The loop comes back without another Trigger.
    AudioSystem::MuteSFX(false);
    EXPECT_TRUE(Hears(Hear(), "Rain"));
}

TEST_F(AudioEmitters, UnmutingDoesNotStartALoopThatNeverPlayed) {
    AudioEmitter* looping = MakeEmitter("Rain", true);
    // Sets the loop flag by hand and never triggers, so the source looks like a loop but has
    // nothing to resume.
    looping->m_soundSource->SetLoop(true);
    runtime.Frames(1);
    AudioSystem::MuteSFX(true);
    AudioSystem::MuteSFX(false);
    EXPECT_FALSE(looping->m_soundSource->isPlaying());
}

} // namespace
