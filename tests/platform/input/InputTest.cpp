// Pointer, keys, touches and the pause signal, fed through Input's event path (scripted keys too).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "app/autopilot/InputScript.h"
#include "platform/render/Graphics.h"
#include "platform/input/Input.h"

using namespace Engine;

namespace {

// Input is static state, so it is reset before and after each test. The pause handler captures
// this and must not be called once the test object is gone.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Input::SetPauseHandler([this](bool p) { pauses.push_back(p); });
    }
    void TearDown() override { Input::Reset(); }
    static SDL_Event Window(Uint8 p_event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = p_event;
        return e;
    }
    std::vector<bool> pauses;
};

TEST_F(InputTest, KeysAreHeldBetweenDownAndUp) {
    // Both keys are due at time 0 but are played one after the other: Space goes down at the first
    // Poll and up at 0.1, and P goes down at 0.2.
    Tavvik::InputScript::LoadText("0 key space\n0 key P\n", "demo.txt");
    Input::Poll(0);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetKey(KeyCode::P));
    Input::Poll(0.1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    Input::Poll(0.2);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));

    // Real key events: the phone's back key is Escape; a held key is down only on its first frame.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_AC_BACK;
    // Poll begins a new frame, so it comes before the events that are to count for that frame.
    Input::Poll(0.3);
    Input::HandleEvent(e);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Input::Poll(0.4);
    // SDL marks the key-down events of a held key as repeats. Such an event must not look like a
    // new press, while the key still counts as held.
    e.key.repeat = 1;
    Input::HandleEvent(e);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));

    // Names need not match the enum's spelling: "left" gives LeftArrow and "7" gives Alpha7. An
    // unknown name gives None.
    EXPECT_EQ(KeyCodeFromName("F11"), KeyCode::F11);
    EXPECT_EQ(KeyCodeFromName("left"), KeyCode::LeftArrow);
    EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
    EXPECT_EQ(KeyCodeFromName("Return"), KeyCode::Return);
    EXPECT_EQ(KeyCodeFromName("hyperspace"), KeyCode::None);
}

TEST_F(InputTest, TouchesBeginMoveAndEnd) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions with y pointing down, while Input gives pixels with
    // y pointing up. The results below fit a 540 by 960 screen: 0.5 * 540 = 270 and (1 - 0.25) *
    // 960 = 720.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    Input::Poll(0);
    Input::HandleEvent(e);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 270.f, 1.f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 720.f, 1.f);
    Input::Poll(0.1);
    // No event has come since this Poll, so the touch rests where it was.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    e.type = SDL_FINGERMOTION;
    e.tfinger.y = 0.5f;
    Input::HandleEvent(e);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // y goes from 720 to (1 - 0.5) * 960 = 480, a change of -240: down the screen is negative.
    EXPECT_NEAR(Input::GetTouch(0).deltaPosition.y, -240.f, 1.f);
    Input::Poll(0.2);
    e.type = SDL_FINGERUP;
    Input::HandleEvent(e);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch can be read until the next Poll, which removes it.
    Input::Poll(0.3);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0); // out of range: an empty touch
}

// Lost focus and a minimized window both keep the game paused until each is undone. The handler
// hears of changes alone: six events make four calls.
TEST_F(InputTest, LeavingAndComingBackPauseOnceEach) {
    Input::HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Input::HandleEvent(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(Input::paused());
    Input::HandleEvent(Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(Input::paused()); // still not focused
    Input::HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(Input::paused());
    SDL_Event background{};
    background.type = SDL_APP_DIDENTERBACKGROUND;
    Input::HandleEvent(background);
    background.type = SDL_APP_DIDENTERFOREGROUND;
    Input::HandleEvent(background);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
}

TEST_F(InputTest, ClosingPausesThenQuits) {
    Input::HandleEvent(Window(SDL_WINDOWEVENT_CLOSE));
    EXPECT_EQ(pauses, (std::vector<bool>{true}));
    // Closing does not quit at once; the next Poll returns true to ask for it.
    EXPECT_TRUE(Input::Poll(0));
    // Already in the background: no second pause.
    Input::Reset();
    pauses.clear();
    // Set again after the Reset above, so that the second half records its own pauses.
    Input::SetPauseHandler([this](bool p) { pauses.push_back(p); });
    Input::HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Tavvik::InputScript::LoadText("1 quit\n", "demo.txt");
    // The quit is due at 1, so Poll at 0.5 returns false and Poll at exactly 1.0 returns true.
    EXPECT_FALSE(Input::Poll(0.5));
    EXPECT_TRUE(Input::Poll(1.0));
    EXPECT_EQ(pauses, (std::vector<bool>{true}));
}

} // namespace
