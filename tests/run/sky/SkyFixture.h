/*
 * Builds a small sky with known values and drives it in fixed steps, so that tests can work out
 * the expected results by hand. Each test starts with a fresh player record; MakeSky then writes
 * the play time, fills an inactive object and activates it last, which wakes the sky. StartRun
 * adds the game controller that lets the sky's clock move, and Frames and Seconds advance the
 * runtime. The pointers kept here refer to objects of the runtime, so they hold only until it is
 * cleared.
 */
#pragma once
// A live runtime over the game's content with a sky built in code: plain materials to read back,
// two-key gradients and curves whose values are easy to tell apart, a rain effect, stars, a sun and
// a moon. The player's play time is set before the sky wakes, as a save would set it.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/UserData.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/GameObject.h"
#include "platform/data/ObjectPool.h"
#include "platform/render/ParticleSystem.h"
#include "platform/math/Random.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/data/SceneLoader.h"
#include "platform/runtime/Time.h"
#include "run/BackgroundParallax.h"
#include "run/GameController.h"
#include "support/EngineFixture.h"

namespace SkyTest {

using namespace Tavvik;
using Engine::Color;
using Engine::GameObject;
using Engine::Gradient;
using Engine::Vector2;
using Engine::Vector3;

// Colour and alpha have separate key lists in a gradient, so the alpha of each colour is passed on
// as a key of its own.
inline Gradient TwoKeys(Color p_start, Color p_end) {
    return Gradient({{p_start, 0.f}, {p_end, 1.f}}, {{p_start.a, 0.f}, {p_end.a, 1.f}});
}

// Compares each channel on its own, alpha included, and a NaN in any of them counts as different.
// The message carries both colours, as a bare false would not show which channel is off.
inline ::testing::AssertionResult SameColor(Color p_actual, Color p_expected, float p_eps = 1e-4f) {
    if (std::fabs(p_actual.r - p_expected.r) <= p_eps &&
        std::fabs(p_actual.g - p_expected.g) <= p_eps &&
        std::fabs(p_actual.b - p_expected.b) <= p_eps &&
        std::fabs(p_actual.a - p_expected.a) <= p_eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << p_actual.r << ", " << p_actual.g << ", " << p_actual.b << ", " << p_actual.a
           << ") is not (" << p_expected.r << ", " << p_expected.g << ", " << p_expected.b << ", "
           << p_expected.a << ")";
}

class SkyFixture : public TestSupport::EngineFixture {
protected:
    static constexpr float Dt = 1.f / 60.f;

    void SetUp() override {
        // Set ahead of the base set-up, so the seed is in place for whatever that starts. The sky
        // draws cloud places and thunder waits at random.
        seed = 4242;
        EngineFixture::SetUp();
        // Done after the base set-up, so the record is back to its defaults whatever an earlier
        // test or the set-up left in it.
        Game::User() = UserData();
    }
    void TearDown() override {
        EngineFixture::TearDown();
    }

    void Frames(int p_count) { runtime.Frames(p_count, Dt); }
    // Adding a half rounds to the nearest frame. Without it a quotient such as 23.9999 for 0.4 s
    // would be cut to 23 frames instead of 24.
    void Seconds(float p_seconds) { Frames(static_cast<int>(p_seconds / Dt + 0.5f)); }

    // The sky wakes with the given play time in the player's record.
    BackgroundParallax* MakeSky(int p_playTime) {
        Game::User().m_playTime = p_playTime;
        GameObject* go = GameObject::Create("Background");
        // Inactive while it is being filled, since the sky reads the play time, materials and
        // lists when it wakes.
        go->SetActive(false);
        auto* sky = go->AddComponent<BackgroundParallax>();
        sky->m_maxTime = 300.f;
        sky->m_gradientTop = TwoKeys({0.2f, 0.4f, 0.9f}, {0.1f, 0.1f, 0.3f});
        sky->m_gradientMid = TwoKeys({0.6f, 0.8f, 1.f}, {0.2f, 0.2f, 0.4f});
        sky->m_gradientBot = TwoKeys({0.9f, 0.95f, 1.f}, {0.3f, 0.3f, 0.5f});
        sky->m_gradientCloud = TwoKeys({1.f, 1.f, 1.f}, {0.4f, 0.45f, 0.7f});
        sky->m_gradientWater = TwoKeys({0.2f, 0.6f, 0.95f}, {0.1f, 0.2f, 0.4f});
        sky->m_gradientObject = TwoKeys({1.f, 0.9f, 0.8f}, {0.5f, 0.5f, 0.8f});
        // Each slot gets a material of its own, so a colour written to one cannot show up in
        // another.
        for (auto* m : {&sky->m_backgroundTop, &sky->m_backgroundBot, &sky->m_water, &sky->m_cloud,
                        &sky->m_object, &sky->m_sunMoon, &sky->m_stars})
            *m = std::make_shared<Engine::Material>();
        sky->m_transparent = {1.f, 1.f, 1.f, 0.2f};
        sky->m_waterRain = {0.4f, 0.5f, 0.6f, 1.f};
        sky->m_cloudRain = {0.5f, 0.5f, 0.6f, 1.f};
        sky->m_starsColor = {1.f, 1.f, 1.f, 0.9f};
        for (Vector2 offset : {Vector2{0.25f, 0.f}, Vector2{0.f, 0.5f}}) {
            auto layer = std::make_shared<Engine::Material>();
            layer->SetMainTextureOffset(offset);
            sky->m_materials.push_back(layer);
        }
        // Matched to the layers by index: the first scrolls along x and the second along y, so a
        // mix-up of either would show.
        sky->m_coefs = {{-0.1f, 0.f}, {0.f, 0.2f}};

        // The height of -9 lies outside the range of both curves below, so a sun or moon that was
        // never moved is easy to spot.
        sun = Child(go, "Sun", {2.f, -9.f, 37.f});
        moon = Child(go, "Moon", {-1.f, -9.f, 37.f});
        sky->m_sun.Reset(sun->transform());
        sky->m_moon.Reset(moon->transform());
        sky->m_sunCurve = Engine::AnimationCurve::Linear(0.f, -4.f, 1.f, 6.f);
        sky->m_moonCurve = Engine::AnimationCurve::Linear(0.f, 5.f, 1.f, -5.f);

        rain = Child(go, "Rain")->AddComponent<Engine::ParticleSystem>();
        // Playing must come from the sky's own decision, so neither the particles, the sound nor
        // the flash may start by themselves.
        rain->playOnAwake = false;
        sky->m_rainParticles.emplace_back(rain);
        stars = Child(go, "Stars")->AddComponent<Engine::ParticleSystem>();
        stars->playOnAwake = false;
        sky->m_starParticles.Reset(stars);
        // Stars between 0.6 and 0.9 of the day.
        sky->m_starCurve = Engine::AnimationCurve(
            {{0.f, -1.f}, {0.59f, -1.f}, {0.6f, 1.f}, {0.9f, 1.f}, {0.91f, -1.f}, {1.f, -1.f}});

        sky->m_soundSource.Reset(go->AddComponent<Engine::AudioSource>());
        sky->m_soundSource->playOnAwake = false;

        // The animation below is handed a plain pointer, so the fixture owns the clip. A second
        // call replaces it, so clear the runtime first.
        flashClip = std::make_unique<Engine::AnimationClip>();
        flashClip->wrapMode = Engine::WrapMode::Once;
        // The curve is bound by name to the child called Flash, which is created just below.
        flashClip->AddCurve("Flash", Engine::AnimatedProperty::PositionX,
                            Engine::AnimationCurve::Linear(0.f, 0.f, 0.5f, 1.f));
        Child(go, "Flash");
        auto* flash = go->AddComponent<Engine::Animation>();
        flash->playAutomatically = false;
        flash->AddClip(flashClip.get(), "Flash");
        flash->clip = flashClip.get();
        sky->m_thunder.Reset(flash);

        // Placed off the origin so that positions relative to the root differ from world
        // positions.
        cloudRoot = Child(go, "Clouds", {3.f, 1.f, 0.f});
        sky->m_cloudObject = Engine::TemplateRef{"Cloud"};
        sky->m_cloudRoot.Reset(cloudRoot->transform());
        sky->m_spawnCloud = 4.f;
        // Wakes the sky, so anything it needs at the start must be set above this line.
        go->SetActive(true);
        return sky;
    }

    // The controller is created first, so that the static StartGame has one in the scene to work
    // with.
    GameController* StartRun() {
        auto* game = GameObject::Create("GameController")->AddComponent<GameController>();
        GameController::StartGame();
        return game;
    }

    static GameObject* Child(GameObject* p_parent, const std::string& p_name,
                             Vector3 p_position = {}) {
        GameObject* go = GameObject::Create(p_name, p_parent->transform());
        go->transform()->SetLocalPosition(p_position);
        return go;
    }

    GameObject* sun = nullptr;
    GameObject* moon = nullptr;
    GameObject* cloudRoot = nullptr;
    Engine::ParticleSystem* rain = nullptr;
    Engine::ParticleSystem* stars = nullptr;
    // Destroyed with the fixture, after TearDown has run, so the clip outlasts the animation that
    // points to it.
    std::unique_ptr<Engine::AnimationClip> flashClip;
};

} // namespace SkyTest
