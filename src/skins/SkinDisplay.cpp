/*
 * Holds the pictures of one skin and sends them to whichever renderers and images are set. SetSkin
 * loads them, UpdateDisplay draws the resting or sleeping bird, and Update runs the countdowns,
 * all in seconds, for flash, wing beat and squeak. The squeak is a cycle: when the cooldown runs
 * out Squeak shows the second body picture and starts the hold, and the end of the hold brings the
 * first picture back and draws a new cooldown.
 */
#include "skins/SkinDisplay.h"

#include <algorithm>

#include "core/Game.h"
#include "core/GameData.h"
#include "core/SkinSetting.h"
#include "platform/animation/Animator.h"
#include "platform/math/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"
#include "presentation/AudioEmitter.h"
#include "run/BackgroundParallax.h"
#include "run/GameController.h"

namespace Tavvik {

namespace {
constexpr const char* kDefaultSqueak = "Bird";

std::shared_ptr<Engine::Sprite> FindSkinSprite(const std::string& p_name) {
    const GameData& data = Game::Data();
    // With an atlas in the game data the name is looked up there alone, with no second try among
    // the single sprites.
    if (data.m_skinAtlas)
        return data.m_skinAtlas->GetSprite(p_name);
    return Engine::Sprite::Find(p_name);
}
} // namespace

// The order has to match SpriteIndex, because SetSkin stores the pictures by position: the fourth
// name, "_wing_01", lands in slot 3, Wing1.
std::array<std::string, SkinDisplay::SpriteCount> SkinDisplay::SpriteNames(int p_id) {
    const std::string prefix = "bird_sprite_" + SkinSetting::IdText(p_id);
    return {prefix + "_body_01", prefix + "_body_02", prefix + "_body_03", prefix + "_wing_01",
            prefix + "_wing_02"};
}

std::string SkinDisplay::ParticleTextureName(int p_id) {
    return "particle_bird_" + SkinSetting::IdText(p_id);
}

void SkinDisplay::SetSkin(const SkinSetting* p_skin) {
    // Setting the same skin again loads nothing and leaves the squeak cycle running, so callers
    // may repeat the call freely.
    if (p_skin == _skin)
        return;
    _skin = p_skin;
    // No skin clears the pictures and the feather texture, but the cooldown and the sound key stay
    // as they were.
    if (!p_skin) {
        _sprites = {};
        _particleTexture.reset();
        UpdateDisplay();
        return;
    }
    _particleTexture = Engine::Texture::Load(ParticleTextureName(p_skin->m_id));
    const auto names = SpriteNames(p_skin->m_id);
    for (int i = 0; i < SpriteCount; ++i)
        _sprites[static_cast<size_t>(i)] = FindSkinSprite(names[static_cast<size_t>(i)]);
    UpdateDisplay();
    // This starts the squeak cycle. Update does not count a cooldown of 0, so a bird that has
    // never had a skin does not begin squeaking by itself.
    ResetCooldownSqueak();
    if (AudioEmitter* audio = m_audio.Get())
        audio->m_key = p_skin->m_audioKey.empty() ? kDefaultSqueak : p_skin->m_audioKey;
}

void SkinDisplay::SetTintColor(Engine::Color p_color) {
    _color = p_color;
    UpdateDisplay();
}

void SkinDisplay::SetActive(bool p_active) {
    gameObject()->SetActive(p_active);
}

// A cooldown already drawn is not shortened: with 15 s left, the bird waits them out before the
// faster eating pace begins, unless something else makes it squeak.
void SkinDisplay::SetEat(bool p_eat) {
    m_eat = p_eat;
    if (Engine::Animator* animator = m_animator.Get())
        animator->SetBool("eat", p_eat);
    UpdateDisplay();
}

void SkinDisplay::SetSleep(bool p_sleep) {
    _sleep = p_sleep;
    if (Engine::Animator* animator = m_animator.Get())
        animator->SetBool("sleep", p_sleep);
    UpdateDisplay();
    // Waking up squeaks, and has to come after UpdateDisplay, which would otherwise put the
    // resting body back over the squeaking one.
    if (!p_sleep)
        Squeak();
}

// May be called before the cooldown is over. With 8 s left on a bird that is awake, the end of the
// hold draws a new cooldown and those 8 s are dropped.
void SkinDisplay::Squeak() {
    if (AudioEmitter* audio = m_audio.Get())
        audio->Trigger();
    ShowBody(Body2);
    _timeSqueak = m_eat ? SqueakHoldTimeEating : SqueakHoldTime;
}

void SkinDisplay::Flash() {
    _timeFlash = FlashTime;
}

void SkinDisplay::BeatWings() {
    _timeBeat = WingBeatTime;
    // A fresh beat has an angle of 0, so one begun in the middle of another first brings the wings
    // back to rest.
    TurnWings(WingAngle());
}

float SkinDisplay::WingAngle() const {
    if (_timeBeat <= 0.f)
        return 0.f;
    // A quick lift, the down stroke, then an easy return to rest.
    const float p = 1.f - _timeBeat / WingBeatTime;
    // Each part starts at the angle where the one before it ends, so the wings never jump. With
    // 0.15 s of the 0.3 s left, p is 0.5: in the down stroke, 0.3 / 0.35 = 6/7 of the way from -38
    // to 32, which is 22 degrees.
    if (p < 0.2f)
        return Engine::Mathf::Lerp(0.f, WingUp, p / 0.2f);
    if (p < 0.55f)
        return Engine::Mathf::Lerp(WingUp, WingDown, (p - 0.2f) / 0.35f);
    return Engine::Mathf::Lerp(WingDown, 0.f, (p - 0.55f) / 0.45f);
}

// Only the world sprites turn; wings drawn as screen images keep their pose.
void SkinDisplay::TurnWings(float p_angle) {
    for (Engine::SpriteRenderer* wing : {m_spriteWing1.Get(), m_spriteWing2.Get()})
        if (wing)
            wing->transform()->SetLocalEulerAngles({0.f, 0.f, p_angle});
}

void SkinDisplay::ResetCooldownSqueak() {
    _cooldown = m_eat ? Engine::Random::Range(CooldownMinEating, CooldownMaxEating)
                      : Engine::Random::Range(CooldownMin, CooldownMax);
}

void SkinDisplay::ShowBody(int p_index) {
    const auto& sprite = _sprites[static_cast<size_t>(p_index)];
    if (Engine::Image* body = m_imageBody.Get())
        body->sprite = sprite;
    if (Engine::SpriteRenderer* body = m_spriteBody.Get())
        body->sprite = sprite;
}

void SkinDisplay::UpdateDisplay() {
    if (Engine::ParticleSystem* particles = m_particles.Get())
        particles->material()->SetMainTexture(_particleTexture);
    // A redraw in the middle of a squeak ends its picture early, while the hold still runs out and
    // starts the next cooldown.
    ShowBody(_sleep ? Body3 : Body1);
    // Only screen pictures take the tint; world sprites keep their own colours.
    if (Engine::Image* body = m_imageBody.Get())
        body->color = _color;
    if (Engine::Image* wing = m_imageWing1.Get()) {
        wing->sprite = _sprites[Wing1];
        wing->color = _color;
    }
    if (Engine::SpriteRenderer* wing = m_spriteWing1.Get())
        wing->sprite = _sprites[Wing1];
    if (Engine::Image* wing = m_imageWing2.Get()) {
        wing->sprite = _sprites[Wing2];
        wing->color = _color;
    }
    if (Engine::SpriteRenderer* wing = m_spriteWing2.Get())
        wing->sprite = _sprites[Wing2];
}

void SkinDisplay::WriteFlash(Engine::SpriteRenderer* p_renderer, float p_amount) {
    if (!p_renderer)
        return;
    // The renderer's block is read first so that other values set on it are kept and only the
    // flash amount changes.
    p_renderer->GetPropertyBlock(_blockFlash);
    _blockFlash.SetFloat(Engine::Shader::FlashAmount, p_amount);
    p_renderer->SetPropertyBlock(_blockFlash);
}

void SkinDisplay::Awake() {
    _blockFlash = Engine::MaterialPropertyBlock();
    if (m_useSkinSelected)
        SetSkin(GameController::Skin());
}

void SkinDisplay::Start() {
    // Asked again in case the selection changed after Awake; if it did not, SetSkin returns at
    // once.
    if (m_useSkinSelected)
        SetSkin(GameController::Skin());
    // A flag that came with the scene data has not reached the animator yet, and SetEat passes it
    // on.
    if (m_eat)
        SetEat(true);
}

void SkinDisplay::Update() {
    const float step = Engine::Time::deltaTime;
    // The time left is itself the flash amount, which fits because FlashTime is 1: half a second
    // in, the amount is 0.5.
    if (_timeFlash > 0.f) {
        _timeFlash -= step;
        WriteFlash(m_spriteBody.Get(), _timeFlash);
        WriteFlash(m_spriteWing1.Get(), _timeFlash);
        WriteFlash(m_spriteWing2.Get(), _timeFlash);
    }
    if (_timeBeat > 0.f) {
        // Stopping at 0 makes WingAngle return 0, so the last step leaves the wings exactly at
        // rest.
        _timeBeat = std::max(_timeBeat - step, 0.f);
        TurnWings(WingAngle());
    }
    // Both squeak timers stand still during sleep. A pause of the game stops only the cooldown, so
    // a squeak already showing is not held back by that test.
    if (!_sleep) {
        if (_cooldown > 0.f && !GameController::IsPaused()) {
            _cooldown -= step;
            if (_cooldown <= 0.f)
                Squeak();
        }
        if (_timeSqueak > 0.f) {
            _timeSqueak -= step;
            if (_timeSqueak <= 0.f) {
                ShowBody(Body1);
                ResetCooldownSqueak();
            }
        }
    }
    // The feathers take the scenery's colour, rain and thunder.
    if (Engine::ParticleSystem* particles = m_particles.Get()) {
        // Written every frame so that the feathers follow the scenery as it changes.
        Engine::Material* material = particles->material();
        material->SetFloat(Engine::Shader::EffectAmount, BackgroundParallax::SaturationObject());
        material->SetColor(BackgroundParallax::GradientObject());
    }
}

void SkinDisplay::Reflect(Engine::TypeBuilder<SkinDisplay>& t) {
    t.Field("m_animator", &SkinDisplay::m_animator)
        .Field("m_particles", &SkinDisplay::m_particles)
        .Field("m_spriteBody", &SkinDisplay::m_spriteBody)
        .Field("m_spriteWing1", &SkinDisplay::m_spriteWing1)
        .Field("m_spriteWing2", &SkinDisplay::m_spriteWing2)
        .Field("m_imageBody", &SkinDisplay::m_imageBody)
        .Field("m_imageWing1", &SkinDisplay::m_imageWing1)
        .Field("m_imageWing2", &SkinDisplay::m_imageWing2)
        .Field("m_useSkinSelected", &SkinDisplay::m_useSkinSelected)
        .Field("m_audio", &SkinDisplay::m_audio)
        .Field("m_eat", &SkinDisplay::m_eat);
}

ENGINE_REGISTER(SkinDisplay)

} // namespace Tavvik
