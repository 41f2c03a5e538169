// How a bird is drawn in its skin: pictures by id, the squeak cycle (paused, eating, sleeping), the
// flash written to the world sprites, and the squeak's sound key.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/GameData.h"
#include "core/SkinSetting.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Resources.h"
#include "platform/math/Random.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "presentation/AudioEmitter.h"
#include "run/GameController.h"
#include "skins/SkinDisplay.h"
#include "support/EngineFixture.h"

using namespace Tavvik;

namespace {

// Drives the SkinDisplay of a real Bird object through skin, sleep, eat, squeak and flash calls,
// lets time pass in fixed frames, and reads the result back from its renderers, particles and
// cooldown. SetSkin comes first in these tests, since it loads the pictures that SpriteAt returns
// and draws the cooldown. The cooldown counts down to a squeak, which shows Body2 for the hold
// time and then returns to Body1.
class SkinDisplayTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        // EngineFixture::SetUp seeds the random source from this field, so it has to be set before
        // that call.
        seed = 5;
        EngineFixture::SetUp();
        bird = Engine::Instantiate("Bird");
        display = bird->GetComponentInChildren<SkinDisplay>();
        ASSERT_NE(display, nullptr);
        Frames(1);
    }
    // A missing id is reported, but EXPECT does not stop the test, so null can still reach the
    // caller.
    const SkinSetting* Skin(int p_id) {
        const SkinSetting* skin = SkinSetting::Find(p_id);
        EXPECT_NE(skin, nullptr) << p_id;
        return skin;
    }
    Engine::Sprite* Body() { return display->m_spriteBody->sprite.get(); }
    // Reads the renderer's own property block and not its material, as the flash is set for each
    // sprite separately.
    float FlashOf(Engine::SpriteRenderer* p_renderer) {
        Engine::MaterialPropertyBlock block;
        p_renderer->GetPropertyBlock(block);
        return block.GetFloat(Engine::Shader::FlashAmount);
    }

    Engine::GameObject* bird = nullptr;
    SkinDisplay* display = nullptr;
};

TEST(SkinNamesTest, PicturesAndFeathersAreNamedAfterTheId) {
    auto five = SkinDisplay::SpriteNames(5);
    EXPECT_EQ(five[SkinDisplay::Body1], "bird_sprite_05_body_01");
    EXPECT_EQ(five[SkinDisplay::Body2], "bird_sprite_05_body_02");
    EXPECT_EQ(five[SkinDisplay::Body3], "bird_sprite_05_body_03");
    EXPECT_EQ(five[SkinDisplay::Wing1], "bird_sprite_05_wing_01");
    EXPECT_EQ(five[SkinDisplay::Wing2], "bird_sprite_05_wing_02");
    // Ids are padded to two digits, so 5 becomes 05, while longer ones such as 1004 stay as they
    // are.
    EXPECT_EQ(SkinDisplay::SpriteNames(1004)[SkinDisplay::Body1], "bird_sprite_1004_body_01");
    EXPECT_EQ(SkinDisplay::ParticleTextureName(7), "particle_bird_07");
}

TEST_F(SkinDisplayTest, EverySkinOfTheCatalogueHasItsPictures) {
    const auto& catalogue = Game::Data().m_skins;
    // Without this an empty catalogue would pass, as the loop below would check nothing.
    ASSERT_GE(catalogue.size(), 30u);
    for (const SkinSetting& skin : catalogue) {
        display->SetSkin(&skin);
        for (int i = 0; i < SkinDisplay::SpriteCount; ++i)
            ASSERT_NE(display->SpriteAt(i), nullptr) << skin.m_id << " picture " << i;
        EXPECT_NE(display->ParticleTexture(), nullptr) << skin.m_id;
        EXPECT_EQ(Body(), display->SpriteAt(SkinDisplay::Body1).get());
        EXPECT_EQ(display->m_spriteWing1->sprite, display->SpriteAt(SkinDisplay::Wing1));
        EXPECT_EQ(display->m_spriteWing2->sprite, display->SpriteAt(SkinDisplay::Wing2));
        EXPECT_EQ(display->m_particles->material()->mainTexture(), display->ParticleTexture());
    }
}

TEST_F(SkinDisplayTest, TheSameSkinTwiceKeepsTheRunningCooldown) {
    display->SetSkin(Skin(3));
    Seconds(1.f);
    const float cooldown = display->Cooldown();
    // The shortest draw is 10 s, so at least about 9 s are left after one second.
    EXPECT_GT(cooldown, 8.5f);
    display->SetSkin(Skin(3));
    EXPECT_FLOAT_EQ(display->Cooldown(), cooldown);
    display->SetSkin(Skin(4));
    // Two draws could be equal by chance, but the fixed seed gives the same pair on every run.
    EXPECT_NE(display->Cooldown(), cooldown) << "a new skin draws a new one";
}

TEST_F(SkinDisplayTest, AnEmptySoundKeySqueaksAsBird) {
    // A copy is changed, so the shared catalogue keeps its own sound key.
    SkinSetting custom = *Skin(3);
    custom.m_audioKey = "Shoot";
    display->SetSkin(&custom);
    EXPECT_EQ(display->m_audio->m_key, "Shoot");
    display->SetSkin(Skin(4));
    EXPECT_EQ(display->m_audio->m_key, "Bird");
}

TEST_F(SkinDisplayTest, SqueakCycleRestsThenOpensTheBeakBriefly) {
    display->m_audio.Reset(nullptr); // no sound: the pictures still swap
    display->SetSkin(Skin(3));
    const float cooldown = display->Cooldown();
    EXPECT_GE(cooldown, 10.f);
    EXPECT_LE(cooldown, 20.f);
    // Stops 0.1 s short of the squeak. The next 0.15 s end 0.05 s past it, with the beak open, and
    // 0.2 s more outlast the hold of 0.15 s.
    Seconds(cooldown - 0.1f);
    EXPECT_EQ(Body(), display->SpriteAt(SkinDisplay::Body1).get());
    Seconds(0.15f);
    EXPECT_EQ(Body(), display->SpriteAt(SkinDisplay::Body2).get());
    Seconds(0.2f);
    EXPECT_EQ(Body(), display->SpriteAt(SkinDisplay::Body1).get());
    // A new cooldown of at least 10 s was drawn, and only a fraction of a second of it has run.
    EXPECT_GE(display->Cooldown(), 9.5f);
}

TEST_F(SkinDisplayTest, WhilePausedNoNewSqueakStartsButAShowingOneEnds) {
    auto* game = Engine::GameObject::Create("GameController")->AddComponent<GameController>();
    (void)game;
    display->SetSkin(Skin(3));
    Frames(1);
    GameController::SetIsPaused(true);
    const float cooldown = display->Cooldown();
    Seconds(1.f);
    EXPECT_FLOAT_EQ(display->Cooldown(), cooldown);
    // Called directly, a squeak starts even during the pause, which only stops the countdown. 0.2
    // s is longer than the hold of 0.15 s.
    display->Squeak();
    Seconds(0.2f);
    EXPECT_EQ(Body(), display->SpriteAt(SkinDisplay::Body1).get()) << "the hold runs on";
}

TEST_F(SkinDisplayTest, SleepingShowsTheSleepingBodyAndWakingSqueaks) {
    display->SetSkin(Skin(3));
    display->SetSleep(true);
    EXPECT_EQ(Body(), display->SpriteAt(SkinDisplay::Body3).get());
    const float cooldown = display->Cooldown();
    Seconds(2.f);
    EXPECT_FLOAT_EQ(display->Cooldown(), cooldown) << "sleepers do not squeak";
    display->SetSleep(false);
    // No frame has run since waking: SetSleep(false) itself opens the beak and sets the full hold.
    EXPECT_EQ(Body(), display->SpriteAt(SkinDisplay::Body2).get());
    EXPECT_FLOAT_EQ(display->SqueakHold(), 0.15f);
}

TEST_F(SkinDisplayTest, EatingSqueaksOftenAndLong) {
    display->SetSkin(Skin(3));
    display->SetEat(true);
    // Drawn again after SetEat so that the eating range applies: 0.5 to 1 s instead of 10 to 20 s.
    display->ResetCooldownSqueak();
    EXPECT_GE(display->Cooldown(), 0.5f);
    EXPECT_LE(display->Cooldown(), 1.f);
    display->Squeak();
    EXPECT_FLOAT_EQ(display->SqueakHold(), 1.5f);
}

TEST_F(SkinDisplayTest, AFlashFadesOverASecondOnEveryWorldSprite) {
    display->SetSkin(Skin(3));
    display->Flash();
    Seconds(0.5f);
    // The flash falls evenly from 1 to 0 in one second, so half is left. The tolerance is a little
    // more than one frame's step of 1/60, about 0.017.
    EXPECT_NEAR(FlashOf(display->m_spriteBody.Get()), 0.5f, 0.02f);
    EXPECT_NEAR(FlashOf(display->m_spriteWing1.Get()), 0.5f, 0.02f);
    EXPECT_NEAR(FlashOf(display->m_spriteWing2.Get()), 0.5f, 0.02f);
    Seconds(0.6f);
    const float last = FlashOf(display->m_spriteBody.Get());
    EXPECT_LE(last, 0.f);
    // The last write may overshoot zero, but by no more than one frame's step.
    EXPECT_GT(last, -0.02f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(FlashOf(display->m_spriteBody.Get()), last)
        << "nothing is written once it is over";
}

TEST_F(SkinDisplayTest, TheTintColoursScreenPicturesOnly) {
    display->SetSkin(Skin(3));
    display->SetTintColor({0.5f, 0.5f, 0.5f, 1.f});
    EXPECT_EQ(display->TintColor(), Engine::Color(0.5f, 0.5f, 0.5f, 1.f));
    // The bird is made of world sprites, so the tint is stored but their colour stays white.
    EXPECT_EQ(display->m_spriteBody->color, Engine::Color::white());
}

} // namespace
