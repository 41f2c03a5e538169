/*
 * Runs sky, weather and scrolling scenery from one clock. Awake sets the clock from the saved play
 * time, and LateUpdate hands the frame time to Step, which moves the clock during a run, derives
 * rain and time of day from it, and then colours materials, layers, sky, sun, moon and stars.
 * Clock, rain fade and _percent must be settled before the colours, since SkyColor, UpdateRain and
 * ThunderDarkening read them from members. The static getters offer the current tint, greying and
 * rain state through the registered instance.
 */
#include "run/BackgroundParallax.h"

#include <algorithm>
#include <cmath>

#include "core/Game.h"
#include "core/Settings.h"
#include "platform/animation/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/ObjectPool.h"
#include "platform/math/Random.h"
#include "platform/render/DrawingData.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "presentation/AudioSystem.h"
#include "run/GameController.h"
#include "run/GameplayController.h"

namespace Tavvik {

using Engine::Color;
using Engine::Mathf::Lerp;

ENGINE_REGISTER(BackgroundParallax)

Color BackgroundParallax::GradientObject() {
    // Uses the same formula as the object colour in Step, so things tinted through this getter
    // match the scenery. Without an instance, white leaves colours unchanged when multiplied.
    const BackgroundParallax* self = Instance();
    if (!self)
        return Color::white();
    return Color::Lerp(self->m_gradientObject.Evaluate(self->_percent), Color::black(),
                       self->ThunderDarkening());
}

float BackgroundParallax::ThunderDarkening() const {
    if (!(_thunder > 0.f))
        return 0.f;
    // A hard flash is fully dark while _thunder is 0.25 or more, then clears in a straight line:
    // 0.1 left gives 0.4.
    if (!_thunderSoft)
        return Engine::Mathf::Clamp01(_thunder * 4.f);
    // A third of the fade to come in, the rest to go out.
    const float progress = Engine::Mathf::Clamp01(1.f - _thunder / ThunderFadeTime);
    // Both halves meet at 1 when a third of the time has passed; at two thirds the way out is down
    // to 0.5. ThunderFadeDarkening then sets how dark the peak gets.
    const float envelope = progress < 1.f / 3.f ? progress * 3.f : (1.f - progress) * 1.5f;
    return ThunderFadeDarkening * envelope;
}

float BackgroundParallax::SaturationObject() {
    const BackgroundParallax* self = Instance();
    return self ? self->_currentRain * 0.5f : 0.f;
}

bool BackgroundParallax::Raining() {
    const BackgroundParallax* self = Instance();
    // Answers by the state, not the fade, so it turns true before the rain particles start and
    // false while the greying is still going out.
    return self && self->_rain == RainState::Enable;
}

RainState BackgroundParallax::RainStateAt(float p_clock) {
    // The last minute of each seven is wet: at 400 s the clock is in minute 6 and it rains, and at
    // 420 s the remainder is back to 0 and it is dry.
    const float minute = std::floor(std::fmod(p_clock / 60.f, 7.f));
    return minute == 6.f ? RainState::Enable : RainState::Disable;
}

float BackgroundParallax::TimeOfDay(float p_clock, float p_dayLength) {
    // Written as a negation so that a NaN length is caught along with zero and negative ones
    // before the division.
    if (!(p_dayLength > 0.f))
        return 0.f;
    const float days = p_clock / p_dayLength;
    const float percent = days - std::floor(days);
    // A float just under a whole day can round up to 1; that is the next dawn.
    return percent < 1.f ? percent : 0.f;
}

void BackgroundParallax::RGBToHSV(Color p_color, float& p_h, float& p_s, float& p_v) {
    const float maxc = std::max({p_color.r, p_color.g, p_color.b});
    const float minc = std::min({p_color.r, p_color.g, p_color.b});
    const float delta = maxc - minc;
    p_v = maxc;
    p_s = maxc > 0.f ? delta / maxc : 0.f;
    // Greys have no hue, and the divisions by delta below would fail on them.
    if (delta <= 0.f) {
        p_h = 0.f;
        return;
    }
    float h;
    // The brightest channel picks the third of the colour wheel and the other two the place within
    // it, in sixths of a turn: pure green gives 2, so a hue of 1/3. The exact comparison holds
    // because maxc is a copy of one of the channels.
    if (maxc == p_color.r)
        h = (p_color.g - p_color.b) / delta;
    else if (maxc == p_color.g)
        h = 2.f + (p_color.b - p_color.r) / delta;
    else
        h = 4.f + (p_color.r - p_color.g) / delta;
    h /= 6.f;
    // Reds leaning to blue come out negative and wrap round: (1, 0, 0.5) gives -1/12, which
    // becomes 11/12.
    p_h = h < 0.f ? h + 1.f : h;
}

Color BackgroundParallax::HSVToRGB(float p_h, float p_s, float p_v) {
    if (p_s <= 0.f)
        return {p_v, p_v, p_v, 1.f};
    const float h = (p_h - std::floor(p_h)) * 6.f;
    // A tiny negative hue can round up to a whole turn, making h 6; the remainder brings that back
    // to sector 0.
    const int sector = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    const float p = p_v * (1.f - p_s);
    const float q = p_v * (1.f - p_s * f);
    const float t = p_v * (1.f - p_s * (1.f - f));
    // In each sector one channel stays at p_v, one at the low p, and the third falls along q or
    // rises along t. Hue 0.5 gives sector 3 with f = 0, so q equals p_v and full saturation yields
    // cyan.
    switch (sector) {
    case 0:
        return {p_v, t, p, 1.f};
    case 1:
        return {q, p_v, p, 1.f};
    case 2:
        return {p, p_v, t, 1.f};
    case 3:
        return {p, q, p_v, 1.f};
    case 4:
        return {t, p, p_v, 1.f};
    default:
        return {p_v, p, q, 1.f};
    }
}

void BackgroundParallax::Awake() {
    _currentTime = static_cast<float>(Game::User().m_playTime) + ClockStartOffset;
    _instance.Reset(this);
    // Scrolling goes on from the offset each material has now. An empty slot still gets an entry,
    // which keeps the indexes in line with m_materials.
    _offsets.clear();
    for (const auto& material : m_materials)
        _offsets.push_back(material ? material->mainTextureOffset() : Engine::Vector2{});
    for (int i = 0; i < 10; ++i)
        GenerateCloud(true);
    Rain(RainStateAt(_currentTime));
    // A scene that opens in the rain minute is already wet: no fade at the start.
    _currentRain = _rain == RainState::Enable ? 1.f : 0.f;
    UpdateRain();
}

void BackgroundParallax::GenerateCloud(bool p_init) {
    using Engine::Random;
    float x = Random::Range(-10.f, 10.f);
    const float y = Random::Range(-5.f, 10.f);
    // The opening clouds are spread around the root; later ones start 15 to 25 units to its right,
    // beyond the range the first ones fill.
    if (!p_init)
        x = Random::Range(15.f, 25.f);
    const float scale = Random::Range(0.5f, 2.f);
    if (!m_cloudObject)
        return;
    Engine::Transform* root = m_cloudRoot.Get();
    const Engine::Vector3 origin = root ? root->position() : Engine::Vector3{};
    Engine::GameObject* cloud =
        Engine::ObjectPool::Spawn(m_cloudObject, origin + Engine::Vector3(x, y, 15.f), 0.f, root);
    if (cloud)
        cloud->transform()->SetLocalScale({scale, scale, scale});
}

void BackgroundParallax::Rain(RainState p_newState) {
    // Step calls this each frame with the current state. Without this return the rain loop would
    // be started again and the thunder cooldown redrawn every frame, so thunder would not get its
    // turn. NotSet lets the first call through.
    if (_rain != RainState::NotSet && _rain == p_newState)
        return;
    _cooldownThunder = Engine::Random::Range(m_thunderCooldownMin, m_thunderCooldownMax);
    _rain = p_newState;
    Engine::AudioSource* source = m_soundSource.Get();
    if (_rain == RainState::Enable)
        AudioSystem::PlaySFXLoop("Rain", source);
    else if (source)
        source->Stop();
}

void BackgroundParallax::UpdateRain() {
    for (const auto& ref : m_rainParticles) {
        Engine::ParticleSystem* rain = ref.Get();
        if (!rain)
            continue;
        // The particles run only at full rain: they start when the fade reaches 1 and stop as soon
        // as it drops below, while the colours are still changing. Checking isPlaying first avoids
        // repeated Play and Stop calls.
        if (_currentRain >= 1.f) {
            if (!rain->isPlaying())
                rain->Play();
        } else if (rain->isPlaying()) {
            rain->Stop();
        }
    }
}

Color BackgroundParallax::SkyColor(const Engine::Gradient& p_gradient) {
    RGBToHSV(p_gradient.Evaluate(_percent), _h, _s, _v);
    // Rain pulls the saturation towards 0.25 and leaves hue and brightness alone: 0.75 at half
    // rain becomes 0.5.
    _s = Lerp(_s, 0.25f, _currentRain);
    return HSVToRGB(_h, _s, _v);
}

void BackgroundParallax::LateUpdate() {
    Step(Engine::Time::deltaTime);
}

void BackgroundParallax::Step(float p_dt) {
    const bool reducedMotion = Settings::Current().reducedMotion;
    // Reduced motion keeps the scenery at the pace of the run's start, however fast it gets.
    const float speed = reducedMotion ? std::min(GameplayController::CoefSpeed(), 1.f)
                                      : GameplayController::CoefSpeed();
    // Only the clock and the cloud spawning wait for a running game. Rain fade, thunder and
    // scrolling below go on in menus and pauses with whatever p_dt brings.
    if (GameController::IsStarted() && !GameController::IsGameOver() &&
        !GameController::IsPaused() && !GameController::IsResuming()) {
        // Grows with the run's speed, so clouds come more often in a fast run: at speed 2 a
        // threshold of 10 is reached in 5 seconds. The clock below takes plain time, so days keep
        // their length.
        _currentSpawnCloud += p_dt * speed;
        _currentTime += p_dt;
        if (m_spawnCloud <= _currentSpawnCloud) {
            _currentSpawnCloud = 0.f;
            GenerateCloud(false);
        }
    }

    Rain(RainStateAt(_currentTime));
    const bool raining = _rain == RainState::Enable;
    // Counted in dry weather too, because Strike needs the true time since the last visible flash.
    _sinceThunderFlash += p_dt;
    if (raining) {
        _cooldownThunder -= p_dt;
        if (_cooldownThunder < 0.f) {
            AudioSystem::PlaySFX("Thunder");
            Strike(reducedMotion);
            // Redrawn even when Strike shows no flash; otherwise the sound would start again on
            // the next frame.
            _cooldownThunder = Engine::Random::Range(m_thunderCooldownMin, m_thunderCooldownMax);
        }
    }
    // The clamp makes the fade reach exactly 1 and 0, and UpdateRain relies on that 1 to start the
    // particles.
    _currentRain =
        Engine::Mathf::Clamp01(_currentRain + p_dt * (raining ? RainFadeSpeed : -RainFadeSpeed));
    if (_thunder > 0.f)
        _thunder -= p_dt;
    if (Engine::AudioSource* source = m_soundSource.Get())
        source->SetVolume(_currentRain);

    _percent = TimeOfDay(_currentTime, m_maxTime);
    UpdateRain();

    for (size_t i = 0; i < m_materials.size(); ++i) {
        if (i >= _offsets.size())
            _offsets.emplace_back();
        // A material without a coefficient gets zero and stands still.
        const Engine::Vector2 coef = i < m_coefs.size() ? m_coefs[i] : Engine::Vector2{};
        Engine::Vector2 offset = _offsets[i];
        offset -= Engine::Vector2(speed * p_dt * coef.x, speed * p_dt * coef.y);
        // Only the fraction matters to a repeating texture; keeping it small keeps it precise.
        offset.x -= std::floor(offset.x);
        // Taking away the floor also brings negative offsets back into range: -0.2 becomes 0.8,
        // the same place on a repeating texture.
        offset.y -= std::floor(offset.y);
        _offsets[i] = offset;
        if (m_materials[i])
            m_materials[i]->SetMainTextureOffset(offset);
    }

    // This is the share of the time-of-day colour that cloud and water keep: all of it when dry,
    // 0.3 in full rain, with the rain colours making up the rest.
    _desaturate = Lerp(1.f, 0.3f, _currentRain);
    const Color object =
        Color::Lerp(m_gradientObject.Evaluate(_percent), Color::black(), ThunderDarkening());
    const float objectGrey = _currentRain * 0.5f;
    const Color cloud = Color::Lerp(m_cloudRain, m_gradientCloud.Evaluate(_percent), _desaturate);
    if (m_object) {
        m_object->SetColor(object);
        m_object->SetFloat(Engine::Shader::EffectAmount, objectGrey);
    }
    if (m_water)
        m_water->SetColor(
            Color::Lerp(m_waterRain, m_gradientWater.Evaluate(_percent), _desaturate));
    if (m_cloud)
        m_cloud->SetColor(cloud);
    if (m_sunMoon)
        m_sunMoon->SetColor(Color::Lerp(Color::white(), m_transparent, _currentRain));
    if (m_stars)
        m_stars->SetColor(Color::Lerp(m_starsColor, Color::clear(), _currentRain));
    for (const auto& ref : m_sceneryLayers)
        if (Engine::Renderer* layer = ref.Get()) {
            // The layer's block is read before it is changed and written back, so its other
            // properties are kept. _block is shared by both loops, which makes this read necessary
            // for each layer.
            layer->GetPropertyBlock(_block);
            _block.SetColor(Engine::Shader::Color, object);
            _block.SetFloat(Engine::Shader::EffectAmount, objectGrey);
            layer->SetPropertyBlock(_block);
        }
    for (const auto& ref : m_cloudLayers)
        if (Engine::Renderer* layer = ref.Get()) {
            layer->GetPropertyBlock(_block);
            _block.SetColor(Engine::Shader::Color, cloud);
            layer->SetPropertyBlock(_block);
        }

    _skyTop = SkyColor(m_gradientTop);
    _skyMid = SkyColor(m_gradientMid);
    _skyBot = SkyColor(m_gradientBot);
    if (m_backgroundTop) {
        // The middle colour is the bottom of the upper part and the top of the lower one, so the
        // two gradients meet without a visible edge.
        m_backgroundTop->SetColor(Engine::Shader::BottomColor, _skyMid);
        m_backgroundTop->SetColor(Engine::Shader::TopColor, _skyTop);
    }
    if (m_backgroundBot) {
        m_backgroundBot->SetColor(Engine::Shader::BottomColor, _skyBot);
        m_backgroundBot->SetColor(Engine::Shader::TopColor, _skyMid);
    }

    if (Engine::Transform* sun = m_sun.Get()) {
        _sunPos = sun->localPosition();
        // Only the height follows the curve; x and z stay where the scene put them.
        _sunPos.y = m_sunCurve.Evaluate(_percent);
        sun->SetLocalPosition(_sunPos);
    }
    if (Engine::Transform* moon = m_moon.Get()) {
        _moonPos = moon->localPosition();
        _moonPos.y = m_moonCurve.Evaluate(_percent);
        moon->SetLocalPosition(_moonPos);
    }

    if (Engine::ParticleSystem* stars = m_starParticles.Get()) {
        const float show = m_starCurve.Evaluate(_percent);
        // Acts only when the curve crosses zero, so the particle system is not stopped or started
        // anew each frame.
        if (stars->isEmitting() && show <= 0.f)
            stars->Stop();
        else if (!stars->isEmitting() && show > 0.f)
            stars->Play();
    }
}

void BackgroundParallax::Strike(bool p_soft) {
    // A strike too close behind the last one that showed only rumbles: rapid flashing can bring on
    // seizures, so the screen never flashes more than three times in a second, whatever the pace.
    if (_sinceThunderFlash < (p_soft ? ThunderFadeTime : ThunderFlashGap))
        return;
    // Reset only for strikes that show. If a refused strike reset it too, a quick series could
    // hold back the flash for as long as it lasted.
    _sinceThunderFlash = 0.f;
    _thunderSoft = p_soft;
    _thunder = p_soft ? ThunderFadeTime : ThunderFlash;
    Engine::Animation* flash = m_thunder.Get();
    if (!flash)
        return;
    // A soft strike without a fade clip plays no animation and shows through ThunderDarkening
    // alone.
    if (!p_soft)
        flash->PlayFromStart();
    else if (!m_thunderFade.empty())
        flash->PlayFromStart(m_thunderFade);
}

void BackgroundParallax::OnDestroy() {
    // The scenery material outlives the scene: leave it plain for whatever draws with it next.
    if (m_object) {
        m_object->SetColor(Color::white());
        m_object->SetFloat(Engine::Shader::EffectAmount, 0.f);
    }
    // Awake registers the newest instance without asking, so by now another may have taken the
    // place and must keep it.
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

void BackgroundParallax::Reflect(Engine::TypeBuilder<BackgroundParallax>& t) {
    t.Field("m_gradientTop", &BackgroundParallax::m_gradientTop)
        .Field("m_gradientMid", &BackgroundParallax::m_gradientMid)
        .Field("m_gradientBot", &BackgroundParallax::m_gradientBot)
        .Field("m_backgroundTop", &BackgroundParallax::m_backgroundTop)
        .Field("m_backgroundBot", &BackgroundParallax::m_backgroundBot)
        .Field("m_gradientCloud", &BackgroundParallax::m_gradientCloud)
        .Field("m_gradientWater", &BackgroundParallax::m_gradientWater)
        .Field("m_gradientObject", &BackgroundParallax::m_gradientObject)
        .Field("m_water", &BackgroundParallax::m_water)
        .Field("m_cloud", &BackgroundParallax::m_cloud)
        .Field("m_object", &BackgroundParallax::m_object)
        .Field("m_sunMoon", &BackgroundParallax::m_sunMoon)
        .Field("m_stars", &BackgroundParallax::m_stars)
        .Field("m_thunder", &BackgroundParallax::m_thunder)
        .Field("m_sun", &BackgroundParallax::m_sun)
        .Field("m_sunCurve", &BackgroundParallax::m_sunCurve)
        .Field("m_transparent", &BackgroundParallax::m_transparent)
        .Field("m_moon", &BackgroundParallax::m_moon)
        .Field("m_moonCurve", &BackgroundParallax::m_moonCurve)
        .Field("m_maxTime", &BackgroundParallax::m_maxTime)
        .Field("m_materials", &BackgroundParallax::m_materials)
        .Field("m_coefs", &BackgroundParallax::m_coefs)
        .Field("m_cloudObject", &BackgroundParallax::m_cloudObject)
        .Field("m_cloudRoot", &BackgroundParallax::m_cloudRoot)
        .Field("m_spawnCloud", &BackgroundParallax::m_spawnCloud)
        .Field("m_starParticles", &BackgroundParallax::m_starParticles)
        .Field("m_starCurve", &BackgroundParallax::m_starCurve)
        .Field("m_rainParticles", &BackgroundParallax::m_rainParticles)
        .Field("m_soundSource", &BackgroundParallax::m_soundSource)
        .Field("m_waterRain", &BackgroundParallax::m_waterRain)
        .Field("m_cloudRain", &BackgroundParallax::m_cloudRain)
        .Field("m_starsColor", &BackgroundParallax::m_starsColor)
        .Field("m_sceneryLayers", &BackgroundParallax::m_sceneryLayers)
        .Field("m_cloudLayers", &BackgroundParallax::m_cloudLayers)
        .Field("m_thunderCooldownMin", &BackgroundParallax::m_thunderCooldownMin)
        .Field("m_thunderCooldownMax", &BackgroundParallax::m_thunderCooldownMax)
        .Field("m_thunderFade", &BackgroundParallax::m_thunderFade);
}

} // namespace Tavvik
