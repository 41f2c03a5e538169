#pragma once
// The hook minigame as the player meets it: the real "SceneMinigame" loaded headless over an app
// root that already holds the player's record, taps through the same script path as --script, and
// a recorder of what the minigame announces. Birds can be parked where a test needs them.
#include <memory>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/LanguageManager.h"
#include "core/SkinSetting.h"
#include "minigame/AbsMinigameSkin.h"
#include "minigame/MinigameHook.h"
#include "minigame/MinigameSkin.h"
#include "minigame/MinigameSystem.h"
#include "platform/services/DesktopVideoAds.h"
#include "platform/services/VideoScreen.h"
#include "platform/ui/Text.h"
#include "rewards/AdSystem.h"
#include "support/ScreensFixture.h"

namespace MinigameTest {

using namespace Tavvik;
using Engine::GameObject;
using Engine::Vector3;

class Heard : public Engine::Component {
public:
    std::vector<std::string> what;
    std::vector<int> levels;
    std::vector<AbsMinigameSkin*> catches;
    void Awake() override { NotificationSystem::Subscribe(this); }
    void HandleEvent(const MinigameStartEvent& e) { Add("Start", e.m_difficulty); }
    void HandleEvent(const MinigameTriggerEvent&) { Add("Trigger"); }
    void HandleEvent(const MinigameCatchSkinEvent& e) {
        Add("Catch");
        catches.push_back(e.m_skin);
    }
    void HandleEvent(const MinigameEndEvent&) { Add("End"); }
    void HandleEvent(const MinigameRetryEvent& e) { Add(e.m_type, e.m_difficulty); }
    void HandleEvent(const MinigameSuccessEvent& e) { Add("Success", e.m_difficulty); }
    void HandleEvent(const NewSkinEvent& e) { Add("NewSkin:" + std::to_string(e.m_id)); }
    void HandleEvent(const DisplayAdEvent&) { Add("DisplayAd"); }
    void HandleEvent(const WatchAdEvent&) { Add("WatchAd"); }
    void HandleEvent(const CurrencyUpdateEvent&) { Add("Currency"); }
    int Count(const std::string& p_what) const {
        int n = 0;
        for (const std::string& w : what)
            n += w == p_what;
        return n;
    }

private:
    void Add(const std::string& p_what, int p_level = -1) {
        what.push_back(p_what);
        levels.push_back(p_level);
    }
};

class Fixture : public ScreensTest::Fixture {
protected:
    void SetUp() override {
        ScreensTest::Fixture::SetUp();
        Videos(Engine::DesktopVideoAds::Mode::None);
        GameObject::Create("Game")->AddComponent<Game>();
        Frames(1);
        MinigameSystem::Skip = true;
    }
    void TearDown() override {
        ScreensTest::Fixture::TearDown();
        Engine::VideoAdService::Install(nullptr);
        LanguageManager::Reset();
    }
    void Videos(Engine::DesktopVideoAds::Mode p_mode) {
        auto service = std::make_unique<Engine::DesktopVideoAds>(p_mode);
        videos = service.get();
        Engine::VideoAdService::Install(std::move(service));
        if (AdSystem::Instance())
            videos->Initialize("test");
    }
    // The player enters with this many coins (the record is the app root's, already loaded).
    void Enter(int p_coins) {
        Game::User().m_currency = p_coins;
        runtime.LoadSceneImmediate("SceneMinigame");
        heard = GameObject::Create("Heard")->AddComponent<Heard>();
        Frames(2); // the minigame starts, then the birds it made
    }
    static MinigameSystem* System() { return MinigameSystem::Instance(); }
    static MinigameHook* Hook() { return Find("Hook")->GetComponent<MinigameHook>(); }
    static GameObject* Worm() { return Hook()->m_worm.Get(); }
    static std::vector<MinigameSkin*> Birds() {
        std::vector<MinigameSkin*> out;
        for (const auto& ref : MinigameSystem::Skins())
            out.push_back(dynamic_cast<MinigameSkin*>(ref.Get()));
        return out;
    }
    // A bird that stays where it is put.
    static void Park(MinigameSkin* p_bird, float p_x) {
        p_bird->SetSpeed(0.f);
        Vector3 at = p_bird->transform()->position();
        at.x = p_x;
        p_bird->transform()->SetPosition(at);
    }
    // Every bird out of the bait's way, except p_keep under it.
    void ParkAll(MinigameSkin* p_keep = nullptr) {
        const float line = Worm()->transform()->position().x;
        for (MinigameSkin* bird : Birds())
            Park(bird, bird == p_keep ? line : line + 9.f);
    }
    // The hook button, tapped once it can be used.
    void Drop() {
        Seconds(MinigameSystem::DisplayDelay + 0.1f);
        Tap(Find("Screen/Safe/Menu/HookButton"));
    }
    static bool Shown(const Engine::Ref<GameObject>& p_object) {
        return p_object && p_object->activeInHierarchy();
    }
    static std::string Counter() { return System()->m_retryCounter->text; }

    Engine::DesktopVideoAds* videos = nullptr;
    Heard* heard = nullptr;
};

} // namespace MinigameTest
