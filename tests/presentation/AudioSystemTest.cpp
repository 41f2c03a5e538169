// The audio rules of the game: music by key, effects and their guards, mute switches, the mixer
// route, and the bus handlers for the pause menu and videos.
#include "AudioFixture.h"

#include "platform/audio/AudioDevice.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/AudioClick.h"

#include <SDL2/SDL.h>

using namespace Engine;
using namespace Tavvik;
using namespace AudioTest;
using AudioSignal::Hear;

namespace {

using AudioRules = AudioWorld;

// Tests the rules of AudioSystem through its static calls and through events on the bus, with real
// playback into the loopback device. Most tests build a system with MakeSystem, make a few calls,
// then use Hear to record and look for the tone that belongs to each key. Player switches live in
// Game::User, while the silence for a video is a separate state of the system, and several tests
// check that neither overwrites the other. The last test goes through graphics, input and canvas
// to reach the click sounds.
TEST_F(AudioRules, TheFirstSystemIsTheOneAndLaterCopiesStayInert) {
    AudioSystem* first = MakeSystem("First");
    AudioSystem* second = MakeSystem("Second");
    EXPECT_EQ(AudioSystem::Instance(), first);
    EXPECT_TRUE(first->gameObject()->dontDestroyOnLoad());
    EXPECT_FALSE(second->gameObject()->dontDestroyOnLoad());

    AudioSystem::PlayMusic("Ambiant");
    EXPECT_TRUE(first->m_music->isPlaying());
    EXPECT_FALSE(second->m_music->isPlaying());
    // Called on the copy directly, since a published event would also reach the first system,
    // which does react.
    second->HandleEvent(VideoAdDisplayEvent{}); // a copy never reacts
    EXPECT_FALSE(AudioDevice::IsSilenced());
}

TEST_F(AudioRules, CallsWithoutAnAudioSystemDoNothing) {
    // A valid source, so that only the missing system can be the reason for the silence.
    AudioSource* own = MakeSource("Own");
    AudioSystem::PlayMusic("MusicGame");
    AudioSystem::PlaySFX("Flap1");
    AudioSystem::PlaySFX("Flap1", own, true);
    AudioSystem::PlaySFXLoop("Rain", own);
    AudioSystem::MuteMusic(true);
    AudioSystem::MuteSFX(true);
    AudioSystem::EnableMixer(true);
    EXPECT_FALSE(own->isPlaying());
    // The switches are not stored either when there is no system to apply them.
    EXPECT_FALSE(Game::User().m_musicMute);
    EXPECT_FALSE(Game::User().m_sfxMute);
    EXPECT_LT(AudioSignal::Rms(Hear()), 1e-4);
}

TEST_F(AudioRules, MusicDoesNotRestartForTheSameKey) {
    AudioSystem* system = MakeSystem();
    AudioSystem::PlayMusic("MusicGame");
    // Lets the music run past half a second, so that a restart would show as a smaller time below.
    Hear(4410, 22050);
    const float into = system->m_music->time();
    ASSERT_GT(into, 0.5f);
    AudioSystem::PlayMusic("MusicGame");
    EXPECT_GE(system->m_music->time(), into);
    EXPECT_TRUE(Hears(Hear(), "MusicGame"));

    AudioSystem::PlayMusic("Ambiant");
    EXPECT_EQ(system->currentMusic(), "Ambiant");
    // Another key starts from its beginning.
    EXPECT_LT(system->m_music->time(), 0.1f);
    const auto heard = Hear();
    EXPECT_TRUE(Hears(heard, "Ambiant"));
    EXPECT_FALSE(Hears(heard, "MusicGame"));
}

TEST_F(AudioRules, MusicThatEndedStartsAgainAndAnUnknownKeyKeepsTheCurrentOne) {
    AudioSystem* system = MakeSystem();
    // MakeSystem makes the music source loop; it has to be off for the clip to end.
    system->m_music->SetLoop(false);
    AudioSystem::PlayMusic("Short");
    Hear(4410, 4410); // the short clip is over
    ASSERT_FALSE(system->m_music->isPlaying());
    // The key is still the current one, so the rule against restarting holds only while the music
    // plays.
    AudioSystem::PlayMusic("Short");
    EXPECT_TRUE(system->m_music->isPlaying());

    system->m_music->SetLoop(true);
    AudioSystem::PlayMusic("MusicGame");
    AudioSystem::PlayMusic("NoSuchMusic");
    // The failed lookup changes neither the stored key nor the sound.
    EXPECT_EQ(system->currentMusic(), "MusicGame");
    EXPECT_TRUE(Hears(Hear(), "MusicGame"));
}

TEST_F(AudioRules, EffectsPlayedInTheSameFrameBothSound) {
    MakeSystem();
    AudioSystem::PlaySFX("Flap1");
    AudioSystem::PlaySFX("Flap2");
    // An unknown key must not disturb the two effects already started.
    AudioSystem::PlaySFX("NoSuchKey");
    const auto heard = Hear();
    EXPECT_TRUE(Hears(heard, "Flap1"));
    EXPECT_TRUE(Hears(heard, "Flap2"));
}

TEST_F(AudioRules, EffectGuardsOnTheSharedAndOwnSources) {
    AudioSystem* system = MakeSystem();
    AudioSource* own = MakeSource("Own");
    // Each setUp puts one obstacle in place and play makes the call that has to be refused. An
    // empty setUp means that the arguments themselves are the obstacle.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> play;
    };
    const Case cases[] = {
        {"effects muted", [] { Game::User().m_sfxMute = true; },
         [&] { AudioSystem::PlaySFX("Flap1"); }},
        {"a video shows", [&] { system->MuteAll(true); }, [&] { AudioSystem::PlaySFX("Flap1"); }},
        {"own source, effects muted", [] { Game::User().m_sfxMute = true; },
         [&] { AudioSystem::PlaySFX("Flap1", own, false); }},
        {"own source, empty key", [] {}, [&] { AudioSystem::PlaySFX("", own, false); }},
        {"no source", [] {}, [&] { AudioSystem::PlaySFX("Flap1", nullptr, true); }},
        {"loop, effects muted", [] { Game::User().m_sfxMute = true; },
         [&] { AudioSystem::PlaySFXLoop("Rain", own); }},
        {"loop, a video shows", [&] { system->MuteAll(true); },
         [&] { AudioSystem::PlaySFXLoop("Rain", own); }},
        {"loop, no source", [] {}, [&] { AudioSystem::PlaySFXLoop("Rain", nullptr); }},
    };
    for (const Case& c : cases) {
        c.setUp();
        c.play();
        // Both sources are checked, so a refused sound cannot slip over to the other one.
        EXPECT_FALSE(system->m_sfx->isPlaying()) << c.name;
        EXPECT_FALSE(own->isPlaying()) << c.name;
        // Undoes what setUp may have done. Otherwise the mute from the first case would stay on
        // and make the later ones pass for the wrong reason.
        Game::User().m_sfxMute = false;
        system->MuteAll(false);
    }
}

TEST_F(AudioRules, OverrideCutsTheOwnSourceAndPlainPlaysOver) {
    MakeSystem();
    AudioSource* own = MakeSource("Own");
    // With false as the last argument the second effect is laid over the first; true, further
    // down, stops what the source was playing.
    AudioSystem::PlaySFX("Flap1", own, false);
    AudioSystem::PlaySFX("Flap2", own, false);
    auto heard = Hear();
    EXPECT_TRUE(Hears(heard, "Flap1"));
    EXPECT_TRUE(Hears(heard, "Flap2"));
    AudioSystem::PlaySFX("Bird", own, true);
    heard = Hear();
    EXPECT_TRUE(Hears(heard, "Bird"));
    EXPECT_FALSE(Hears(heard, "Flap1"));
    EXPECT_FALSE(Hears(heard, "Flap2"));
}

TEST_F(AudioRules, LoopsPlayOnTheirOwnSource) {
    MakeSystem();
    AudioSource* own = MakeSource("Own");
    AudioSystem::PlaySFXLoop("Rain", own);
    // MakeSource leaves looping off, so the flag comes from PlaySFXLoop.
    EXPECT_TRUE(own->loop());
    ASSERT_NE(own->clip(), nullptr);
    EXPECT_EQ(own->clip()->name, "Rain");
    EXPECT_TRUE(Hears(Hear(4410, 44100 * 4), "Rain")); // still there past the clip's length
}

TEST_F(AudioRules, MuteSwitchesAreStoredAnnouncedAndHeard) {
    AudioSystem* system = MakeSystem();
    auto* listener = GameObject::Create("Listener")->AddComponent<MuteListener>();
    // The listener is an ordinary component and gets events only after subscribing.
    NotificationSystem::Subscribe(listener);
    AudioSystem::PlayMusic("MusicGame");
    // Started before the effects are muted, to show later that a sound under way is left alone.
    AudioSystem::PlaySFX("Flap1");

    AudioSystem::MuteMusic(true);
    EXPECT_TRUE(Game::User().m_musicMute);
    EXPECT_TRUE(system->m_music->mute());
    auto heard = Hear();
    EXPECT_FALSE(Hears(heard, "MusicGame"));
    EXPECT_TRUE(system->m_music->isPlaying()); // muted, not stopped

    AudioSystem::MuteSFX(true);
    EXPECT_TRUE(Game::User().m_sfxMute);
    EXPECT_TRUE(Hears(Hear(), "Flap1")); // what already sounds is not cut
    AudioSystem::PlaySFX("Flap2");
    EXPECT_FALSE(Hears(Hear(), "Flap2"));
    // One event for each switch so far; turning both back on makes four.
    EXPECT_EQ(listener->count, 2);

    AudioSystem::MuteMusic(false);
    AudioSystem::MuteSFX(false);
    EXPECT_TRUE(Hears(Hear(), "MusicGame"));
    EXPECT_EQ(listener->count, 4);
}

TEST_F(AudioRules, TheStoredMusicSwitchHoldsFromTheFirstStart) {
    Game::User().m_musicMute = true;
    AudioSystem* system = MakeSystem();
    // The stored switch is applied when the system starts, which takes a frame.
    runtime.Frames(1);
    EXPECT_TRUE(system->m_music->mute());
    // Starting music must not lift the mute.
    AudioSystem::PlayMusic("MusicGame");
    EXPECT_FALSE(Hears(Hear(), "MusicGame"));
}

TEST_F(AudioRules, TheMixerRouteMufflesTheMusicBehindOverlays) {
    AudioSystem* system = MakeSystem();
    ASSERT_NE(system->m_mixer, nullptr);
    AudioSystem::PlayMusic("MusicGame");
    // The level without the route is the reference, so the ratios below do not depend on how loud
    // the tone itself is.
    const double open = Level(Hear(), "MusicGame");
    AudioSystem::EnableMixer(true);
    EXPECT_EQ(system->m_music->output(), system->m_mixer);
    const double routed = Level(Hear(), "MusicGame") / open;
    EXPECT_GT(routed, 0.3); // the route's gain of one half, and a low tone passes the low-pass
    EXPECT_LT(routed, 0.6);
    AudioSystem::EnableMixer(false);
    EXPECT_EQ(system->m_music->output(), nullptr);
    // Back within five percent of the first level, so the route leaves no trace once it is off.
    EXPECT_NEAR(Level(Hear(), "MusicGame") / open, 1.0, 0.05);
}

TEST_F(AudioRules, ThePauseMenuQuietsTheEffects) {
    AudioSystem* system = MakeSystem();
    struct Case {
        PauseState state;
        bool sfxMute;
        bool muted;
    };
    // The effects source is muted while the game is paused or whenever the player's switch is on;
    // Resuming counts as playing. The rows run in order on one system, so the second also proves
    // that the mute of the first is lifted.
    const Case cases[] = {
        {PauseState::Pause, false, true},   {PauseState::Resuming, false, false},
        {PauseState::Game, false, false},   {PauseState::Game, true, true},
        {PauseState::Resuming, true, true},
    };
    for (const Case& c : cases) {
        // Written straight to the user data, not through MuteSFX, so the pause handler has to read
        // the stored switch itself.
        Game::User().m_sfxMute = c.sfxMute;
        NotificationSystem::Publish(PauseEvent(c.state));
        EXPECT_EQ(system->m_sfx->mute(), c.muted) << int(c.state) << " " << c.sfxMute;
    }
    Game::User().m_sfxMute = false;
    // The same rule once more, this time by ear and with the switch off.
    NotificationSystem::Publish(PauseEvent(PauseState::Pause));
    AudioSystem::PlaySFX("Flap1");
    EXPECT_FALSE(Hears(Hear(), "Flap1"));
    NotificationSystem::Publish(PauseEvent(PauseState::Game));
    AudioSystem::PlaySFX("Flap2");
    EXPECT_TRUE(Hears(Hear(), "Flap2"));
}

TEST_F(AudioRules, NothingIsHeardWhileAVideoPlays) {
    AudioSystem* system = MakeSystem();
    // A loop on a source that the system does not hold, so muting only its own two sources would
    // not be enough.
    AudioSource* rain = MakeSource("Rain");
    AudioSystem::PlaySFXLoop("Rain", rain);
    AudioSystem::PlayMusic("MusicGame");
    AudioSystem::PlaySFX("Flap1");

    NotificationSystem::Publish(VideoAdDisplayEvent{});
    EXPECT_TRUE(system->mutedAll());
    EXPECT_TRUE(system->m_music->mute());
    EXPECT_LT(AudioSignal::Rms(Hear()), 1e-4);
    // Asked for during the video, so it must be dropped and not saved for later.
    AudioSystem::PlaySFX("Flap2");

    NotificationSystem::Publish(VideoAdCompleteEvent(true, nullptr));
    EXPECT_FALSE(system->mutedAll());
    const auto heard = Hear();
    EXPECT_TRUE(Hears(heard, "MusicGame"));
    // The loop and the music return by themselves, with no new call to play them.
    EXPECT_TRUE(Hears(heard, "Rain"));
    EXPECT_FALSE(Hears(heard, "Flap2")); // nothing was started behind the video
}

TEST_F(AudioRules, AfterAVideoTheMusicStaysAsThePlayerSetIt) {
    AudioSystem* system = MakeSystem();
    // The player's mute is set before the video, and the end of the video must not lift it.
    AudioSystem::MuteMusic(true);
    system->MuteAll(true);
    system->MuteAll(false);
    EXPECT_TRUE(system->m_music->mute());
    AudioSystem::MuteMusic(false);
    system->MuteAll(true);
    AudioSystem::MuteMusic(false); // the switch cannot undo the video's silence
    EXPECT_TRUE(system->m_music->mute());
}

TEST_F(AudioRules, TheGameIsNotHeardInTheBackground) {
    MakeSystem();
    AudioSystem::PlayMusic("MusicGame");
    runtime.SendApplicationPause(true);
    EXPECT_LT(AudioSignal::Rms(Hear()), 1e-4);
    runtime.SendApplicationPause(false);
    // Coming back needs no new PlayMusic.
    EXPECT_TRUE(Hears(Hear(), "MusicGame"));
}

// Buttons click when a finger goes down on them, through the event system as in play.
TEST_F(AudioRules, ButtonsClickOkOrBackWhenTapped) {
    // Needed before the canvas, because the taps below are worked out from screen positions.
    ASSERT_TRUE(Graphics::Init(true, 540, 960));
    MakeSystem();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    // Builds a button 200 high at the given offset. With centres at 400 and -400 the two lie far
    // apart, so a tap in the middle of one cannot hit the other.
    auto button = [&](const std::string& p_name, float p_y, bool p_negative) {
        GameObject* go = GameObject::Create(p_name, canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = {0, p_y};
        rt->sizeDelta = {400, 200};
        go->AddComponent<Image>();
        go->AddComponent<Button>();
        go->AddComponent<AudioClick>()->m_negative = p_negative;
        return go;
    };
    GameObject* ok = button("Ok", 400, false);
    GameObject* back = button("Back", -400, true);
    // One frame of play: Input is polled, the given events are handed to it, and then the runtime
    // frame lets the buttons react.
    auto frame = [&](std::vector<SDL_Event> p_events) {
        Input::Poll(Time::unscaledTime);
        for (const auto& e : p_events)
            Input::HandleEvent(e);
        runtime.Frame(1.f / 60.f);
    };
    auto tap = [&](GameObject* p_button) {
        // Brings the layout up to date so that the corners read next are the final ones.
        Canvas::ForceUpdateCanvases();
        Vector2 c[4];
        p_button->GetComponent<RectTransform>()->GetWorldCorners(c);
        // The midpoint of two opposite corners is the centre of the button. It is converted
        // because SDL gives mouse positions in window coordinates.
        const Vector2 w = Graphics::ScreenToWindow((c[0] + c[2]) * 0.5f);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = int(w.x);
        e.button.y = int(w.y);
        frame({e});
        // The release reuses the event, so it lands on the same spot, and it goes out in a frame
        // of its own.
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        frame({e});
    };
    frame({}); // the event system comes with the canvas

    tap(ok);
    auto heard = Hear();
    EXPECT_TRUE(Hears(heard, "UIOk"));
    EXPECT_FALSE(Hears(heard, "UIBack"));
    Hear(4410, 44100 * 2); // the first click is over
    tap(back);
    heard = Hear();
    EXPECT_TRUE(Hears(heard, "UIBack"));
    EXPECT_FALSE(Hears(heard, "UIOk"));
    // The canvas and its buttons go before the graphics they use. TearDown clears the runtime
    // again, by then already empty.
    runtime.Clear();
    Graphics::Shutdown();
}

} // namespace
