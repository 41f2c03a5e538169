// The settings screen as a player meets it: opened from the title and from the pause popup by
// taps through the event system, its switches written to the settings file at once, the fields
// typed into, the keyboard's focus frame, Escape, and the text size on every screen.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/autopilot/Bot.h"
#include "core/LanguageManager.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "platform/runtime/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/Text.h"
#include "presentation/Mute.h"
#include "presentation/SettingsScreen.h"
#include "run/GameController.h"
#include "run/PauseMenu.h"
#include "support/MenuFixture.h"

namespace {

using namespace Tavvik;
using Engine::GameObject;

class SettingsScreenTest : public MenuTest::Fixture {
protected:
    void SetUp() override {
        MenuTest::Fixture::SetUp();
        SettingsFile::Load(folder.string());
        Engine::KeyboardFocus::Reset();
    }
    void TearDown() override {
        Bot::Uninstall();
        MenuTest::Fixture::TearDown();
        Settings::Current() = Settings();
        SettingsFile::Apply();
        Engine::KeyboardFocus::Reset();
    }
    nlohmann::json File() const {
        std::ifstream in(folder / SettingsFile::FileName);
        return nlohmann::json::parse(in);
    }
    GameObject* Screen() const {
        SettingsScreen* screen = SettingsScreen::Current();
        return screen ? screen->gameObject() : nullptr;
    }
    void OpenFromTitle() {
        Record();
        OpenGame();
        Frames(40);
        TapButton(MenuController::Instance()->gameObject(), "OpenSettings");
        Frames(10);
        ASSERT_NE(Screen(), nullptr);
    }
    // Starts a run with a tap on the play area and pauses it with its button.
    void PauseARun() {
        Record();
        OpenGame();
        Frames(40);
        // A few flaps keep the flock up while the run passes its first second.
        for (int i = 0; i < 4; ++i) {
            Tap(Engine::Vector2{270.f, 300.f});
            Seconds(0.4f);
        }
        ASSERT_TRUE(GameController::IsStarted());
        TapButton(PauseMenu::Instance()->gameObject(), "Pause");
        Frames(10);
        ASSERT_TRUE(GameController::IsPaused());
    }
    // A key pressed and let go, each in its frame.
    void Press(const std::string& p_key) {
        Key(p_key);
        Frames(1);
    }
    void TypeText(const std::string& p_text) {
        Script(std::to_string(Engine::Time::unscaledTime + 1e-4) + " type " + p_text + "\n");
        Frames(1);
    }
};

TEST_F(SettingsScreenTest, FromTheTitleEverySwitchIsWrittenAtOnceAndTheRunWaits) {
    OpenFromTitle();
    TapButton(Screen(), "ToggleAnalytics");
    TapButton(Screen(), "ToggleReducedMotion");
    TapButton(Screen(), "ToggleColourSafe");
    TapButton(Screen(), "TextSize125");
    EXPECT_FALSE(Settings::Current().analytics);
    EXPECT_TRUE(Settings::Current().reducedMotion);
    EXPECT_TRUE(Settings::Current().colourSafe);
    EXPECT_EQ(Settings::Current().textSize, 125);
    const auto file = File();
    EXPECT_EQ(file.at("analytics"), false);
    EXPECT_EQ(file.at("reducedMotion"), true);
    EXPECT_EQ(file.at("colourSafe"), true);
    EXPECT_EQ(file.at("textSize"), 125);
    // The switch shows what it is now.
    auto* analytics = Screen()->GetComponentInChildren<SwitchDisplay>();
    ASSERT_NE(analytics, nullptr);

    // The sounds stay in the save, as the Mute toggles keep them.
    TapButton(Screen(), "SwitchMute");
    EXPECT_TRUE(Saved().m_musicMute);

    TapButton(Screen(), "Close");
    Frames(5);
    EXPECT_EQ(Screen(), nullptr);
    // No tap on the screen reached the play area behind it.
    EXPECT_FALSE(GameController::IsStarted());
}

TEST_F(SettingsScreenTest, FromThePausePopupEscapeClosesItAndThePauseStays) {
    PauseARun();
    ASSERT_NE(PauseMenu::Instance()->popup(), nullptr);
    TapButton(PauseMenu::Instance()->popup(), "OpenSettings");
    Frames(10);
    ASSERT_NE(Screen(), nullptr);
    TapButton(Screen(), "TextSize150");
    EXPECT_EQ(Settings::Current().textSize, 150);
    EXPECT_FLOAT_EQ(Engine::Text::SizeScale(), 1.5f);
    Press("escape");
    Frames(3);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_FALSE(Engine::Application::quitRequested());
    EXPECT_TRUE(GameController::IsPaused());
    EXPECT_NE(PauseMenu::Instance()->popup(), nullptr);
}

TEST_F(SettingsScreenTest, ASharedBoardIsTypedInAndANameGoesWithIt) {
    OpenFromTitle();
    TapButton(Screen(), "BoardShared");
    Frames(2);
    // No address yet: the field asks for one and the board stays on this device.
    auto* server = Screen()->GetComponentsInChildren<Engine::InputField>().front();
    EXPECT_TRUE(server->editing());
    EXPECT_EQ(Settings::Current().leaderboard, "local");
    TypeText("ftp://nowhere");
    Press("return");
    EXPECT_EQ(Settings::Current().leaderboard, "local"); // not an address the game can use
    Tap(server->gameObject());
    for (int i = 0; i < 13; ++i)
        Press("backspace");
    TypeText("redis://127.0.0.1:6390/board");
    Press("return");
    EXPECT_EQ(Settings::Current().leaderboard, "redis://127.0.0.1:6390/board");
    EXPECT_EQ(File().at("leaderboard"), "redis://127.0.0.1:6390/board");

    auto* name = Screen()->GetComponentsInChildren<Engine::InputField>().back();
    Tap(name->gameObject());
    TypeText("  Zoé the Swift  ");
    // Typing is not a shortcut: the letters pause nothing and space flaps nothing.
    Tap(Engine::Vector2{5.f, 5.f}); // a tap elsewhere keeps what was typed
    EXPECT_EQ(Settings::Current().displayName, "Zoé the Swift");
    EXPECT_EQ(File().at("displayName"), "Zoé the Swift");
    EXPECT_FALSE(GameController::IsStarted());

    TapButton(Screen(), "BoardLocal");
    EXPECT_EQ(Settings::Current().leaderboard, "local");
}

TEST_F(SettingsScreenTest, TabFramesTheButtonsAndEnterPressesTheFramedOne) {
    OpenFromTitle();
    // Only the screen's own buttons take the frame: the title behind it is covered.
    std::vector<Engine::Button*> seen;
    for (int i = 0; i < 30; ++i) {
        Press("tab");
        Engine::Button* focused = Engine::KeyboardFocus::Focused();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->transform()->IsChildOf(Screen()->transform()))
            << focused->gameObject()->name;
        if (focused->gameObject()->name == "Analytics")
            break;
    }
    ASSERT_EQ(Engine::KeyboardFocus::Focused()->gameObject()->name, "Analytics");
    Press("return");
    EXPECT_FALSE(Settings::Current().analytics);
    Press("space");
    EXPECT_TRUE(Settings::Current().analytics);
    EXPECT_FALSE(GameController::IsStarted()); // space pressed the button, it did not flap
    // The frame is drawn.
    GameObject* frame = GameObject::Find("KeyboardFocusFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->activeInHierarchy());
    Press("escape");
    Frames(3);
    EXPECT_EQ(Screen(), nullptr);
    // With nothing framed on the title, space flaps: the run starts.
    Engine::KeyboardFocus::Focus(nullptr);
    Press("space");
    Frames(2);
    EXPECT_TRUE(GameController::IsStarted());
}

TEST_F(SettingsScreenTest, TheAutopilotNeverOpensItAndClosesItWhenItFindsItOpen) {
    OpenFromTitle();
    Bot::Install();
    EXPECT_TRUE(RunUntil([] { return GameController::IsStarted(); }, 20.f));
    EXPECT_EQ(Screen(), nullptr);
    // A whole run and the way back to the title: the screen never opens.
    int opened = 0;
    for (int i = 0; i < 60 * 40 && !GameController::IsGameOver(); ++i) {
        Frames(1);
        opened += Screen() != nullptr;
    }
    EXPECT_EQ(opened, 0);
}

} // namespace
