#include "core/SceneSystem.h"

#include "core/ScenePreload.h"
#include "core/Settings.h"

#include "platform/runtime/Log.h"

#include "platform/data/ObjectPool.h"
#include "platform/runtime/Time.h"
#include "skins/MenuController.h"

namespace Tavvik {

using namespace Engine;

void SceneSystem::Reflect(TypeBuilder<SceneSystem>& t) {
    t.Field("m_animationCurve", &SceneSystem::m_animationCurve)
        .Field("m_time", &SceneSystem::m_time)
        .Field("m_root", &SceneSystem::m_root)
        .Field("m_canvasGroup", &SceneSystem::m_canvasGroup)
        .Field("m_rootFlash", &SceneSystem::m_rootFlash)
        .Field("m_canvasGroupFlash", &SceneSystem::m_canvasGroupFlash);
}

void SceneSystem::Awake() {
    // The first switcher lives on across loads; a later copy stays in its scene and is never
    // called.
    if (_instance)
        return;
    _instance.Reset(this);
    DontDestroyOnLoad(gameObject());
}

void SceneSystem::OnDestroy() {
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

namespace {
// A scene asked for during play that cannot be loaded: one error, and the player stays where they
// are (no fade, the pools kept).
bool CanLoad(const std::string& p_sceneName) {
    if (Runtime::SceneExists(p_sceneName))
        return true;
    Log::Error("There is no scene \"" + p_sceneName + "\" to load: staying in " +
               Runtime::Get().sceneName() + ".");
    return false;
}
} // namespace

void SceneSystem::SwitchTo(const std::string& p_sceneName) {
    if (!CanLoad(p_sceneName))
        return;
    ScenePreload::Cancel();
    ObjectPool::Clear();
    Runtime::Get().LoadScene(p_sceneName);
}

void SceneSystem::Load(const std::string& p_sceneName) {
    if (!CanLoad(p_sceneName))
        return;
    ScenePreload::Begin(p_sceneName);
    StartFadeInOut([p_sceneName] { SwitchTo(p_sceneName); });
}

void SceneSystem::StartFadeInOut(std::function<void()> p_transition) {
    SceneSystem* self = Instance();
    if (!self) {
        // Without a switcher there is nothing to fade: switch at once so the game never stalls.
        if (p_transition)
            p_transition();
        return;
    }
    if (self->_fade == FadeMode::Out) {
        if (p_transition)
            p_transition();
        StartFade(FadeMode::In, nullptr);
        return;
    }
    StartFade(FadeMode::Out, [p_transition = std::move(p_transition)] {
        if (p_transition)
            p_transition();
        StartFade(FadeMode::In, nullptr);
    });
}

void SceneSystem::StartFade(FadeMode p_mode, std::function<void()> p_onFinish) {
    SceneSystem* self = Instance();
    if (!self)
        return;
    if (self->m_root)
        self->m_root->SetActive(true);
    self->_fade = p_mode;
    self->_currentTime = self->m_time;
    self->_onFadeFinish = std::move(p_onFinish);
    if (self->m_time <= 0) {
        // A zero-length fade ends at once rather than dividing by zero.
        self->_currentTime = 0;
        if (self->m_canvasGroup)
            self->m_canvasGroup->alpha = p_mode == FadeMode::Out ? 1.f : 0.f;
        if (p_mode == FadeMode::In && self->m_root)
            self->m_root->SetActive(false);
        if (self->_onFadeFinish) {
            auto finish = self->_onFadeFinish;
            finish();
        }
    }
}

void SceneSystem::FlashEffect(float p_duration) {
    SceneSystem* self = Instance();
    if (!self)
        return;
    if (!(p_duration > 0.f)) {
        // Nothing to show: end at once rather than leave the overlay on.
        self->_timeFlash = self->_currentFlashTime = 0.f;
        if (self->m_canvasGroupFlash)
            self->m_canvasGroupFlash->alpha = 0.f;
        if (self->m_rootFlash)
            self->m_rootFlash->SetActive(false);
        return;
    }
    self->_timeFlash = p_duration;
    if (self->m_rootFlash)
        self->m_rootFlash->SetActive(true);
    self->_currentFlashTime = p_duration;
}

void SceneSystem::Update() {
    // Real time, smoothed: a fade or a load asked while game time stands still (the resume
    // countdown) must still finish.
    const float step = Time::smoothUnscaledDeltaTime;
    // What the next scene reads is read ahead while the splash or the fade shows.
    if (Instance() == this)
        ScenePreload::Step();
    if (_currentFlashTime > 0) {
        _currentFlashTime = std::max(_currentFlashTime - step, 0.f);
        const float half = _timeFlash * 0.5f;
        const float peak = Settings::Current().reducedMotion ? SoftFlashPeak : 1.f;
        if (_currentFlashTime >= half) {
            float t = 1.f - (_currentFlashTime - half) / half;
            if (m_canvasGroupFlash)
                m_canvasGroupFlash->alpha = peak * m_animationCurve.Evaluate(t);
        } else {
            float t = 1.f - _currentFlashTime / half;
            if (m_canvasGroupFlash)
                m_canvasGroupFlash->alpha = peak * (1.f - m_animationCurve.Evaluate(t));
            if (t >= 1.f && m_rootFlash)
                m_rootFlash->SetActive(false);
        }
    }
    if (_currentTime > 0) {
        _currentTime = std::max(_currentTime - step, 0.f);
        float t = 1.f - _currentTime / m_time;
        float v = m_animationCurve.Evaluate(t);
        if (m_canvasGroup)
            m_canvasGroup->alpha = _fade == FadeMode::Out ? v : 1.f - v;
        if (t >= 1.f) {
            if (_fade == FadeMode::In && m_root)
                m_root->SetActive(false);
            // Copied: the callback may start the next fade, which replaces it.
            if (_onFadeFinish) {
                auto finish = _onFadeFinish;
                finish();
            }
        }
    }
}

void LoadScene::Reflect(TypeBuilder<LoadScene>& t) {
    t.Field("m_sceneName", &LoadScene::m_sceneName)
        .Field("m_autoLoad", &LoadScene::m_autoLoad)
        .Field("m_disableMenu", &LoadScene::m_disableMenu);
    t.Method("Load", &LoadScene::Load);
}

void LoadScene::Start() {
    if (m_autoLoad > 0) {
        // A timed screen (the splash) knows what comes next: read it ahead while it shows.
        if (Runtime::SceneExists(m_sceneName))
            ScenePreload::Begin(m_sceneName);
        Invoke(&LoadScene::Load, m_autoLoad);
    }
}

void LoadScene::Load() {
    // The next game scene opens on the mission panel instead of the title when asked to.
    MenuController::Disabled = m_disableMenu;
    std::string name = m_sceneName;
    if (!CanLoad(name))
        return;
    ScenePreload::Begin(name);
    SceneSystem::StartFadeInOut([name] { SceneSystem::SwitchTo(name); });
}

ENGINE_REGISTER(SceneSystem)
ENGINE_REGISTER(LoadScene)

} // namespace Tavvik
