#pragma once
// The sky of the game scene. A day clock that carries on from the player's total flying time turns
// the colours of the sky, water, clouds, scenery, sun, moon and stars through dawn, day, dusk and
// night; every seventh minute of that clock it rains, with thunder now and then; texture layers
// scroll at their own speeds and clouds drift by. The scenery tint and whether it rains are read by
// the birds and the missions through the static properties, which answer neutral values while no
// sky is loaded.
#include <memory>
#include <string>
#include <vector>

#include "platform/data/CurveData.h"
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animation;
class AudioSource;
class ParticleSystem;
class Renderer;
} // namespace Engine

namespace Tavvik {

enum class RainState : int { NotSet = 0, Enable = 1, Disable = 2 };

class BackgroundParallax : public Engine::Component {
public:
    Engine::Gradient m_gradientTop;
    Engine::Gradient m_gradientMid;
    Engine::Gradient m_gradientBot;
    std::shared_ptr<Engine::Material> m_backgroundTop;
    std::shared_ptr<Engine::Material> m_backgroundBot;
    Engine::Gradient m_gradientCloud;
    Engine::Gradient m_gradientWater;
    Engine::Gradient m_gradientObject;
    std::shared_ptr<Engine::Material> m_water;
    std::shared_ptr<Engine::Material> m_cloud;
    std::shared_ptr<Engine::Material> m_object;
    std::shared_ptr<Engine::Material> m_sunMoon;
    std::shared_ptr<Engine::Material> m_stars;
    Engine::Ref<Engine::Animation> m_thunder;
    Engine::Ref<Engine::Transform> m_sun;
    Engine::AnimationCurve m_sunCurve;
    Engine::Color m_transparent{1, 1, 1, 0.2f};
    Engine::Ref<Engine::Transform> m_moon;
    Engine::AnimationCurve m_moonCurve;
    float m_maxTime = 300.f;
    std::vector<std::shared_ptr<Engine::Material>> m_materials;
    std::vector<Engine::Vector2> m_coefs;
    Engine::TemplateRef m_cloudObject;
    Engine::Ref<Engine::Transform> m_cloudRoot;
    float m_spawnCloud = 4.f;
    Engine::Ref<Engine::ParticleSystem> m_starParticles;
    Engine::AnimationCurve m_starCurve;
    std::vector<Engine::Ref<Engine::ParticleSystem>> m_rainParticles;
    Engine::Ref<Engine::AudioSource> m_soundSource;
    Engine::Color m_waterRain = Engine::Color::gray();
    Engine::Color m_cloudRain = Engine::Color::gray();
    Engine::Color m_starsColor = Engine::Color::white();
    // The scrolled layers draw with materials of their own (each has its own texture and offset),
    // so they take the scenery and cloud colours through their renderers' property blocks.
    std::vector<Engine::Ref<Engine::Renderer>> m_sceneryLayers;
    std::vector<Engine::Ref<Engine::Renderer>> m_cloudLayers;
    // The pace of the thunder while it rains: seconds between two strikes, drawn in this range.
    float m_thunderCooldownMin = 10.f;
    float m_thunderCooldownMax = 20.f;
    // The clip of m_thunder played instead of the flash under reduced motion: a slow, faint fade.
    std::string m_thunderFade;

    static BackgroundParallax* Instance() { return _instance.Get(); }

    // The scenery colour, black for a moment at each thunder flash; white without a sky.
    static Engine::Color GradientObject();
    // How grey the scenery is: half the rain's strength; 0 without a sky.
    static float SaturationObject();
    // Whether the day clock is in its rain minute; false without a sky.
    static bool Raining();

    // Rain on the day clock: the seventh minute of every seven.
    static RainState RainStateAt(float p_clock);
    // A time of day in [0, 1): the clock over the day's length, wrapped.
    static float TimeOfDay(float p_clock, float p_dayLength);

    void GenerateCloud(bool p_init);
    void Rain(RainState p_newState);
    void UpdateRain();

    float currentTime() const { return _currentTime; }
    float percent() const { return _percent; }
    float currentRain() const { return _currentRain; }
    float thunder() const { return _thunder; }
    float cooldownThunder() const { return _cooldownThunder; }
    RainState rain() const { return _rain; }
    const std::vector<Engine::Vector2>& offsets() const { return _offsets; }
    // The sky's colours of the last frame: top, middle and bottom.
    Engine::Color skyTop() const { return _skyTop; }
    Engine::Color skyMid() const { return _skyMid; }
    Engine::Color skyBot() const { return _skyBot; }
    // Test hook: sets the day clock (the next frame takes it up).
    void SetCurrentTime(float p_seconds) { _currentTime = p_seconds; }
    // Test hook: the time to the next thunder.
    void SetCooldownThunder(float p_seconds) { _cooldownThunder = p_seconds; }
    // How far the thunder pulls the scenery to black at this moment, 0 to 1.
    float ThunderDarkening() const;

    // Colour conversion for the sky's saturation (h, s and v in 0..1).
    static void RGBToHSV(Engine::Color p_color, float& p_h, float& p_s, float& p_v);
    static Engine::Color HSVToRGB(float p_h, float p_s, float p_v);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<BackgroundParallax>& t);

    static constexpr float ClockStartOffset = 30.f;
    static constexpr float RainFadeSpeed = 0.3f;
    static constexpr float ThunderFlash = 0.3f;
    // However fast the content lets the thunder come, its flashes start at least this far apart:
    // with the flash's two flickers that is never more than three flashes in a second.
    static constexpr float ThunderFlashGap = 1.f;
    // Under reduced motion a strike fades the sky in and out over this long, to this much white
    // and this much darker scenery at most.
    static constexpr float ThunderFadeTime = 1.5f;
    static constexpr float ThunderFadePeak = 0.1f;
    static constexpr float ThunderFadeDarkening = 0.25f;

private:
    void Step(float p_dt);
    // A thunder strike's flash, or its soft fade under reduced motion.
    void Strike(bool p_soft);
    Engine::Color SkyColor(const Engine::Gradient& p_gradient);

    static inline Engine::Ref<BackgroundParallax> _instance;

    Engine::Vector3 _sunPos;
    Engine::Vector3 _moonPos;
    float _currentTime = 0.f;
    std::vector<Engine::Vector2> _offsets;
    float _percent = 0.f;
    float _currentSpawnCloud = 0.f;
    RainState _rain = RainState::NotSet;
    float _currentRain = 0.f;
    float _desaturate = 1.f;
    float _thunder = 0.f;
    bool _thunderSoft = false;       // the current strike fades instead of flashing
    float _sinceThunderFlash = 1e9f; // seconds since a strike last showed
    float _cooldownThunder = 0.f;
    float _h = 0.f, _s = 0.f, _v = 0.f;
    Engine::Color _skyTop, _skyMid, _skyBot;
    Engine::MaterialPropertyBlock _block;
};

} // namespace Tavvik

ENGINE_REGISTER_ENUM(Tavvik::RainState, {"NotSet", Tavvik::RainState::NotSet},
                     {"Enable", Tavvik::RainState::Enable}, {"Disable", Tavvik::RainState::Disable})
