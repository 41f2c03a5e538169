#pragma once
// The game scene's title menu as a player meets it: a record prepared and written to the save
// before the scene loads (the app root reads it back), a calendar that starts at a chosen moment
// and moves on with the frames, in UTC, and taps through the screen. Set
// TAVVIK_KEEP_SCREENSHOTS=DIR to keep the pictures taken with Picture().
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ScreensFixture.h"
#include "core/Utils.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "skins/MenuController.h"

namespace MenuTest {

using namespace Tavvik;
using Engine::GameObject;
using Engine::Vector2;

// 2026-07-19 00:00:00 UTC, day 200 of the year.
constexpr long long kDay200 = 1784419200;
constexpr long long kDay = 86400;

// The events the menu and its screens announce.
class Announcements : public Engine::Component {
public:
    std::vector<NewSkinEvent> newSkins;
    int popups = 0, purchases = 0, selections = 0, collections = 0;

    void Awake() override { NotificationSystem::Subscribe(this); }
    void HandleEvent(const NewSkinEvent& p_event) { newSkins.push_back(p_event); }
    void HandleEvent(const PopupDisplayEvent&) { ++popups; }
    void HandleEvent(const PurchaseCurrencyEvent&) { ++purchases; }
    void HandleEvent(const SkinSelectionEvent&) { ++selections; }
    void HandleEvent(const DisplayCollectionEvent&) { ++collections; }
};

class Fixture : public ScreensTest::Fixture {
protected:
    void SetUp() override {
        ScreensTest::Fixture::SetUp();
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        MenuController::Disabled = false;
        SetCalendar(kDay200);
    }
    void TearDown() override {
        ScreensTest::Fixture::TearDown();
        Utils::SetClock(nullptr);
        MenuController::Disabled = false;
    }

    // The calendar reads p_epoch now and moves on with the frames from here.
    void SetCalendar(long long p_epoch) {
        const double base = Engine::Time::realtimeSinceStartup;
        Utils::SetClock([p_epoch, base] {
            using namespace std::chrono;
            return system_clock::time_point(seconds(p_epoch)) +
                   duration_cast<system_clock::duration>(
                       duration<double>(Engine::Time::realtimeSinceStartup - base));
        });
    }

    // A new player's record as the game makes it now, changed by the test, then saved.
    UserData& Record() {
        Game::User() = UserData();
        return Game::User();
    }
    // Writes the record and opens the game scene (a fresh load, as after a run or a purchase).
    void OpenGame() {
        Game::SaveUser();
        if (!_announcements)
            _announcements.Reset(GameObject::Create("Announcements")->AddComponent<Announcements>());
        Engine::DontDestroyOnLoad(_announcements->gameObject());
        runtime.LoadSceneImmediate("SceneGame");
        Frames(2);
    }
    // Reloads the game scene the way the game does at the end of a fade.
    void ReloadGame() {
        runtime.LoadSceneImmediate("SceneGame");
        Frames(2);
    }
    Announcements& Heard() { return *_announcements; }

    // The record as it is in the save file now.
    static UserData Saved() {
        UserData keep = Game::User();
        Game::User() = UserData();
        Game::LoadUser();
        UserData saved = Game::User();
        Game::User() = keep;
        return saved;
    }

    // A shown button under p_root whose click calls p_method; nullptr when none is there.
    static Engine::Button* ButtonFor(GameObject* p_root, const std::string& p_method) {
        if (!p_root)
            return nullptr;
        for (Engine::Button* button : p_root->GetComponentsInChildren<Engine::Button>())
            for (const Engine::MethodCall& call : button->onClick)
                if (call.method == p_method && button->isActiveAndEnabled())
                    return button;
        return nullptr;
    }
    // Taps the button through the screen; fails the test when it is not shown.
    void TapButton(GameObject* p_root, const std::string& p_method) {
        Engine::Button* button = ButtonFor(p_root, p_method);
        ASSERT_NE(button, nullptr) << "no shown button calling " << p_method;
        Tap(button->gameObject());
    }

    // Saves the frame as PNG in the test's folder (and, with TAVVIK_KEEP_SCREENSHOTS, keeps it).
    std::filesystem::path Picture(const std::string& p_name) {
        Frames(1);
        Engine::Graphics::RenderFrame();
        const std::filesystem::path path = folder / (p_name + ".png");
        EXPECT_TRUE(Engine::Graphics::SaveScreenshot(path.string()));
        if (const char* keep = std::getenv("TAVVIK_KEEP_SCREENSHOTS")) {
            std::filesystem::create_directories(keep);
            std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return path;
    }

private:
    Engine::Ref<Announcements> _announcements;
};

} // namespace MenuTest
