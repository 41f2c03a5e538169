#pragma once
// A run ended on the real game-over screen, with the services its cards talk to (the app root,
// the video bridge on the desktop's video screen, the currency videos), and a way to reach the
// screen's info cards and other objects whether they are showing or not.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/services/DesktopVideoAds.h"
#include "platform/services/VideoScreen.h"
#include "rewards/AdRewardSystem.h"
#include "rewards/AdSystem.h"
#include "run/GameOver.h"
#include "support/ScreensFixture.h"

namespace ScreensTest {

class GameOverFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Engine::VideoAdService::Install(
            std::make_unique<Engine::DesktopVideoAds>(Engine::DesktopVideoAds::Mode::Ready));
        GameObject::Create("Game")->AddComponent<Game>();
        GameObject::Create("AdSystem")->AddComponent<AdSystem>();
        GameObject::Create("AdRewardSystem")->AddComponent<AdRewardSystem>();
    }
    void TearDown() override {
        Fixture::TearDown();
        Engine::VideoAdService::Install(nullptr);
    }
    // Plays a short run and waits for its game-over screen.
    GameOver* EndRun() {
        MakeRun();
        Frames(1);
        StartAndPlay(0.2f);
        GameController::GameOver();
        if (!RunUntil([] { return Engine::FindObjectOfType<GameOver>(true) != nullptr; }, 1.5f))
            return nullptr;
        Frames(2);
        return Engine::FindObjectOfType<GameOver>(true);
    }
    // An object below an active one, shown or not.
    static GameObject* Below(const std::string& p_root, const std::string& p_path) {
        GameObject* root = Find(p_root);
        Engine::Transform* found = root ? root->transform()->Find(p_path) : nullptr;
        return found ? found->gameObject() : nullptr;
    }
    // A card of the game-over screen's info stack.
    static GameObject* Card(const std::string& p_name) {
        return Below("GameOver/Safe/Menu/InfoStack", p_name);
    }
    // The frame as drawn, kept in TAVVIK_KEEP_SCREENSHOTS when that is set (to look at).
    static void Keep(const std::string& p_name) {
        if (const char* keep = std::getenv("TAVVIK_KEEP_SCREENSHOTS")) {
            Engine::Canvas::ForceUpdateCanvases();
            Engine::Graphics::RenderFrame();
            std::filesystem::create_directories(keep);
            Engine::Graphics::SaveScreenshot((std::filesystem::path(keep) / p_name).string());
        }
    }
    static Engine::VideoScreen* Video() {
        return Engine::FindObjectOfType<Engine::VideoScreen>(true);
    }
    // Watches the video on screen to its end and collects.
    void WatchToTheEnd() {
        Seconds(5.3f);
        if (Engine::VideoScreen* video = Video())
            Tap(video->m_collectButton.Get());
        Frames(2);
    }
};

} // namespace ScreensTest
