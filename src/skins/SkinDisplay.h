#pragma once
// Draws one bird in a skin and gives it a little life: it squeaks at random intervals (a swap of
// the body picture and a sound), sleeps or eats, flashes white when it joins the flock, and hands
// the skin's feather texture to the bird's particles. The same component draws birds in the world
// (sprite renderers) and on screens (images): every part is optional.
#include <array>
#include <memory>

#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animator;
class Image;
class ParticleSystem;
class SpriteRenderer;
} // namespace Engine

namespace Tavvik {

class AudioEmitter;
class SkinSetting;

// What menus and popups need of a skin display.
class ISkinDisplay {
public:
    virtual ~ISkinDisplay() = default;
    virtual void SetSkin(const SkinSetting* p_skinSetting) = 0;
    virtual void SetTintColor(Engine::Color p_color) = 0;
    virtual void SetActive(bool p_active) = 0;
};

class SkinDisplay : public Engine::Component, public ISkinDisplay {
public:
    Engine::Ref<Engine::Animator> m_animator; // takes the booleans "eat" and "sleep"
    Engine::Ref<Engine::ParticleSystem> m_particles;
    Engine::Ref<Engine::SpriteRenderer> m_spriteBody;
    Engine::Ref<Engine::SpriteRenderer> m_spriteWing1;
    Engine::Ref<Engine::SpriteRenderer> m_spriteWing2;
    Engine::Ref<Engine::Image> m_imageBody;
    Engine::Ref<Engine::Image> m_imageWing1;
    Engine::Ref<Engine::Image> m_imageWing2;
    bool m_useSkinSelected = false;
    Engine::Ref<AudioEmitter> m_audio;
    bool m_eat = false;

    // Picture slots of a skin, in the order of its five pictures.
    enum SpriteIndex { Body1 = 0, Body2 = 1, Body3 = 2, Wing1 = 3, Wing2 = 4, SpriteCount = 5 };

    const SkinSetting* Skin() const { return _skin; }
    void SetSkin(const SkinSetting* p_skin) override;
    void SetTintColor(Engine::Color p_color) override;
    void SetActive(bool p_active) override;
    void SetEat(bool p_eat);
    void SetSleep(bool p_sleep);
    void Squeak();
    void Flash();
    // One beat of the wings: up, a full stroke down, back to rest (a bird's flap being applied).
    void BeatWings();
    void ResetCooldownSqueak();
    void UpdateDisplay();

    bool Sleeping() const { return _sleep; }
    float Cooldown() const { return _cooldown; }
    float SqueakHold() const { return _timeSqueak; }
    float FlashLeft() const { return _timeFlash; }
    // The wings' turn about the shoulder now, in degrees (negative raises the tips).
    float WingAngle() const;
    Engine::Color TintColor() const { return _color; }
    const std::shared_ptr<Engine::Sprite>& SpriteAt(int p_index) const {
        return _sprites[static_cast<size_t>(p_index)];
    }
    const std::shared_ptr<Engine::Texture>& ParticleTexture() const { return _particleTexture; }

    // Picture names of a skin: "bird_sprite_05_body_01" ... "bird_sprite_05_wing_02".
    static std::array<std::string, SpriteCount> SpriteNames(int p_id);
    // The feather texture of a skin: "particle_bird_05".
    static std::string ParticleTextureName(int p_id);

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<SkinDisplay>& t);

    static constexpr float SqueakHoldTime = 0.15f;
    static constexpr float SqueakHoldTimeEating = 1.5f;
    static constexpr float FlashTime = 1.f;
    static constexpr float WingBeatTime = 0.3f;
    static constexpr float WingUp = -38.f, WingDown = 32.f;
    static constexpr float CooldownMin = 10.f, CooldownMax = 20.f;
    static constexpr float CooldownMinEating = 0.5f, CooldownMaxEating = 1.f;

private:
    void ShowBody(int p_index);
    void WriteFlash(Engine::SpriteRenderer* p_renderer, float p_amount);
    void TurnWings(float p_angle);

    std::array<std::shared_ptr<Engine::Sprite>, SpriteCount> _sprites;
    std::shared_ptr<Engine::Texture> _particleTexture;
    Engine::Color _color = Engine::Color::white();
    const SkinSetting* _skin = nullptr;
    float _cooldown = 0.f;
    float _timeSqueak = 0.f;
    bool _sleep = false;
    float _timeFlash = 0.f;
    float _timeBeat = 0.f;
    Engine::MaterialPropertyBlock _blockFlash;
};

} // namespace Tavvik
