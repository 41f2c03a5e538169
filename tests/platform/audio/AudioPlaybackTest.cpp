// What an audio source sounds like, heard through the loopback device.
#include <gtest/gtest.h>

#include "support/AudioSignal.h"
#include "platform/runtime/Application.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/runtime/Log.h"

using namespace Engine;
using namespace AudioSignal;

namespace {

// Opens a fresh loopback device for each test and closes it afterwards. The output is fetched by
// calling Hear or AudioDevice::Render, so the tests can measure it as numbers. A failed ASSERT in
// SetUp keeps the test body from running.
class AudioPlayback : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(AudioDevice::OpenLoopback(kRate)); }
    void TearDown() override { AudioDevice::Close(); }
};

// The upper limit for silence. Most audible checks ask for more than 0.1, a thousand times as
// much, so small rendering noise cannot tip a result.
constexpr double kQuiet = 1e-4;

TEST_F(AudioPlayback, PlayedClipIsAudibleAndNothingElseIs) {
    AudioPlayer player;
    player.SetClip(Tone(440, 1.0));
    // Setting a clip must not start it; this is measured before Play.
    EXPECT_LT(Rms(Hear()), kQuiet);
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    const auto heard = Hear();
    EXPECT_GT(Rms(heard), 0.1);
    EXPECT_NEAR(Frequency(heard), 440, 5);
}

TEST_F(AudioPlayback, PitchScalesTheFrequency) {
    struct Case {
        float pitch;
        double hz;
    };
    // The expected value is 440 times the pitch, with one percent of slack: 8.8 Hz at 880 but only
    // 2.2 Hz at 220. Each round uses a new player, so no pitch carries over.
    for (const Case c : {Case{2.f, 880}, Case{0.5f, 220}, Case{1.5f, 660}}) {
        AudioPlayer player;
        player.SetClip(Tone(440, 2.0));
        player.SetPitch(c.pitch);
        player.Play();
        EXPECT_NEAR(Frequency(Hear()), c.hz, c.hz * 0.01) << "pitch " << c.pitch;
    }
}

TEST_F(AudioPlayback, PauseIsSilentAndResumeGoesOn) {
    AudioPlayer player;
    player.SetClip(Tone(440, 2.0));
    player.Play();
    // Moves playback away from the start. Without it the time before pausing would be zero, and a
    // rewind could not be told from a held position.
    Hear();
    const float before = player.Time();
    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_LT(Rms(Hear()), kQuiet);
    EXPECT_FLOAT_EQ(player.Time(), before); // held, not rewound
    player.UnPause();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_GT(Rms(Hear()), 0.1);
    EXPECT_GT(player.Time(), before);
}

// Pause on a player that was never started must not be remembered, or the UnPause after it would
// start the clip.
TEST_F(AudioPlayback, PausingAStoppedPlayerLeavesItStopped) {
    AudioPlayer player;
    player.SetClip(Tone(440, 1.0));
    player.Pause();
    player.UnPause();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_LT(Rms(Hear()), kQuiet);
}

TEST_F(AudioPlayback, MuteIsSilentButKeepsPlaying) {
    AudioPlayer player;
    player.SetClip(Tone(440, 2.0));
    // Looping keeps the clip from running out, so silence here can come only from the mute and
    // IsPlaying stays meaningful.
    player.SetLoop(true);
    player.Play();
    player.SetMute(true);
    EXPECT_LT(Rms(Hear()), kQuiet);
    EXPECT_TRUE(player.IsPlaying());
    player.SetMute(false);
    EXPECT_GT(Rms(Hear()), 0.1);
}

TEST_F(AudioPlayback, VolumeScalesTheLevel) {
    AudioPlayer player;
    player.SetClip(Tone(440, 2.0));
    player.Play();
    const double full = Rms(Hear());
    player.SetVolume(0.5f);
    // Compares the player with its own earlier level, so the absolute loudness of the tone or the
    // device does not matter.
    EXPECT_NEAR(Rms(Hear()) / full, 0.5, 0.02);
}

TEST_F(AudioPlayback, OneShotsOverlapEachOtherAndTheMainClip) {
    AudioPlayer player;
    player.SetClip(Tone(300, 2.0));
    player.Play();
    player.PlayOneShot(Tone(1200, 2.0));
    player.PlayOneShot(Tone(2500, 2.0));
    const auto heard = Hear();
    // Measures each frequency separately, since the overall level would not show that one of the
    // three voices was missing.
    for (double hz : {300.0, 1200.0, 2500.0})
        EXPECT_GT(Magnitude(heard, hz), 0.1) << hz << " Hz";

    player.Stop(); // one-shots stop with the source
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_LT(Rms(Hear()), kQuiet);
}

TEST_F(AudioPlayback, PlayRestartsTheMainVoiceOnly) {
    AudioPlayer player;
    player.SetClip(Tone(300, 2.0));
    // Started before the main clip on purpose: neither of the two Play calls below may cut it off.
    player.PlayOneShot(Tone(1200, 2.0));
    player.Play();
    // Lets the main voice run well past 0.2 seconds, so the small Time() after the second Play
    // proves that it went back to the start.
    Hear(4410, 20000);
    player.Play();
    EXPECT_LT(player.Time(), 0.2f);
    EXPECT_GT(Magnitude(Hear(), 1200), 0.1);
}

TEST_F(AudioPlayback, ManyOneShotsTakeOverTheOldestVoice) {
    AudioPlayer player;
    auto clip = Tone(440, 2.0);
    // Goes five past the limit. The low volume keeps the sum of many equal tones small, and the
    // player must still be playing and audible afterwards.
    for (int i = 0; i < AudioPlayer::kMaxOneShots + 5; ++i)
        player.PlayOneShot(clip, 0.05f);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_GT(Rms(Hear()), 0.01);
}

TEST_F(AudioPlayback, LoopKeepsSoundingAndAOneShotEnds) {
    AudioPlayer looping, once;
    looping.SetClip(Tone(440, 0.1));
    looping.SetLoop(true);
    looping.Play();
    once.SetClip(Tone(880, 0.1));
    once.Play();
    // Both clips last 0.1 seconds. By now the looping one has been through about five rounds, and
    // the other ended long ago.
    const auto heard = Hear(4410, 22050); // half a second later
    EXPECT_TRUE(looping.IsPlaying());
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_GT(Magnitude(heard, 440), 0.1);
    EXPECT_LT(Magnitude(heard, 880), 0.001);
}

TEST_F(AudioPlayback, StereoClipsPlay) {
    AudioPlayer player;
    player.SetClip(Tone(440, 1.0, 2));
    player.Play();
    // Fetches the raw stereo output, so that each side can be checked on its own.
    const auto stereo = AudioDevice::Render(5000);
    EXPECT_GT(Rms(Channel(stereo, 0)), 0.1);
    EXPECT_GT(Rms(Channel(stereo, 1)), 0.1);
}

TEST_F(AudioPlayback, LowPassRouteCutsHighTonesAndKeepsLowOnes) {
    ASSERT_TRUE(AudioDevice::HasLowPass());
    AudioMixerGroup route;
    route.SetHighFrequencyGain(0.05f);
    struct Case {
        double hz;
        double minRatio, maxRatio;
    };
    // The ratios are routed level over direct level. At 5000 Hz at most 0.3 may remain, while 200
    // Hz must keep between 0.8 and 1.05, so simply turning everything down would fail.
    for (const Case c : {Case{5000, 0.0, 0.3}, Case{200, 0.8, 1.05}}) {
        AudioPlayer player;
        player.SetClip(Tone(c.hz, 2.0));
        player.SetLoop(true);
        player.Play();
        const double direct = Magnitude(Hear(), c.hz);
        player.SetOutput(&route);
        const double routed = Magnitude(Hear(), c.hz);
        // Taking the route away while the clip plays must also take its filter away: the level has
        // to return to within five percent of the first one.
        player.SetOutput(nullptr);
        const double back = Magnitude(Hear(), c.hz);
        EXPECT_GE(routed / direct, c.minRatio) << c.hz << " Hz";
        EXPECT_LE(routed / direct, c.maxRatio) << c.hz << " Hz";
        EXPECT_NEAR(back / direct, 1.0, 0.05) << c.hz << " Hz";
    }
}

TEST_F(AudioPlayback, RouteGainAndLaterChangesTakeEffect) {
    AudioMixerGroup route;
    AudioPlayer player;
    player.SetClip(Tone(200, 2.0));
    player.SetOutput(&route);
    player.Play();
    const double full = Rms(Hear());
    route.SetVolume(0.25f);
    // The group's volume changed after the voice had started. Refresh brings the playing voice in
    // line with its route.
    player.Refresh();
    EXPECT_NEAR(Rms(Hear()) / full, 0.25, 0.02);
}

TEST_F(AudioPlayback, PlacedSoundsPanAroundTheListener) {
    AudioPlayer player;
    player.SetClip(Tone(440, 2.0));
    player.SetSpatial(true);
    player.SetPosition({5, 0, 0});
    player.Play();
    AudioDevice::SetListenerPosition({0, 0, 0});
    // These 1000 frames are thrown away, so the measurement starts after the new position has
    // taken hold.
    AudioDevice::Render(1000);
    auto stereo = AudioDevice::Render(4410);
    EXPECT_GT(Rms(Channel(stereo, 1)), 2 * Rms(Channel(stereo, 0))); // heard on the right
    // The source stays at x = 5. Moving the listener from 0 to 10 puts it on the other side, so
    // the louder channel must swap.
    AudioDevice::SetListenerPosition({10, 0, 0});
    AudioDevice::Render(1000);
    stereo = AudioDevice::Render(4410);
    EXPECT_GT(Rms(Channel(stereo, 0)), 2 * Rms(Channel(stereo, 1))); // now on the left
    // The listener belongs to the device and not to the player, so it is put back to the origin.
    AudioDevice::SetListenerPosition({0, 0, 0});
}

TEST_F(AudioPlayback, ClipsAndSourcesSurviveADeviceChange) {
    AudioPlayer player;
    auto clip = Tone(440, 2.0);
    player.SetClip(clip);
    player.Play();
    EXPECT_GT(Rms(Hear()), 0.1);
    // Opens a second device over the first without closing it. The player keeps its clip across
    // the change, and Play alone is enough to hear it again.
    ASSERT_TRUE(AudioDevice::OpenLoopback(kRate));
    EXPECT_FALSE(player.IsPlaying()); // the old device took its sounds with it
    player.Play();
    EXPECT_GT(Rms(Hear()), 0.1);
}

// Uses no fixture, because it needs a machine where opening a device fails. Where Open succeeds,
// the device is closed again and the test is skipped.
TEST(AudioSilent, NoDeviceMeansOneLogLineAndQuietCalls) {
    AudioDevice::Close();
    LogCapture log;
    if (AudioDevice::Open()) {
        AudioDevice::Close();
        GTEST_SKIP() << "this machine has a sound device";
    }
    AudioPlayer player;
    AudioMixerGroup route;
    // Each round changes the clip and makes several calls that would need a device. Fifty rounds
    // must still add up to a single log line.
    for (int i = 0; i < 50; ++i) {
        player.SetClip(Tone(440 + i, 0.05));
        player.SetOutput(&route);
        player.Play();
        player.PlayOneShot(Tone(880, 0.05));
        player.Pause();
        player.UnPause();
    }
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(AudioDevice::Render(100).empty());
    AudioDevice::Close();
}

TEST(AudioSilent, HeadlessRunsAreSilentWithoutAWord) {
    AudioDevice::Close();
    // A global switch, set before the player's first use of audio and reset at the end. The checks
    // between are EXPECTs, which do not leave the test, so a failed one still reaches the reset.
    Application::isHeadless = true;
    LogCapture log;
    AudioPlayer player;
    player.SetClip(Tone(440, 0.05));
    player.Play();
    EXPECT_EQ(AudioDevice::GetMode(), AudioDevice::Mode::Silent);
    EXPECT_TRUE(log.lines.empty());
    Application::isHeadless = false;
    AudioDevice::Close();
}

TEST(AudioSilent, SilentPlayersKeepTheirState) {
    // With no voice to ask, playing and paused have to be tracked by the player itself. The steps
    // below walk a clip through play, loop, pause, resume and stop.
    AudioDevice::OpenSilent();
    LogCapture log;
    AudioPlayer player;
    player.SetClip(Tone(440, 0.05));
    player.Play();
    EXPECT_FALSE(player.IsPlaying()); // a one-time clip has nothing to wait for
    player.SetLoop(true);
    player.Play();
    EXPECT_TRUE(player.IsPlaying()); // a loop goes on until stopped
    player.Pause();
    EXPECT_FALSE(player.IsPlaying());
    player.UnPause();
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(log.lines.empty());
    AudioDevice::Close();
}

} // namespace
