/*
 * Runs the fall of the bait and decides how it ends. The trigger event frees the bait and resets
 * its speed; from then on Update, active while MinigameSystem reports a drop, tests the catch
 * points and then moves the bait. Both endings, a bird in reach or the bottom line, go through
 * Caught, which announces the catch at once and the end of the drop after a delay. MinigameSystem
 * answers those two events, and its retry event makes the hook ready again.
 */
#include "minigame/MinigameHook.h"

#include "core/Game.h"
#include "core/GameData.h"
#include "core/NotificationSystem.h"
#include "minigame/AbsMinigameSkin.h"
#include "minigame/MinigameSystem.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Instantiate.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "presentation/AudioSystem.h"

namespace Tavvik {

AbsMinigameSkin* MinigameHook::FindCatch(const std::vector<AbsMinigameSkin*>& p_skins,
                                         const std::vector<Engine::Vector3>& p_points) {
    for (AbsMinigameSkin* skin : p_skins) {
        // TestCatch passes on the result of Get() unchecked, so the list may hold null entries.
        if (!skin)
            continue;
        const Engine::Vector3 bird = skin->Position();
        for (const Engine::Vector3& point : p_points) {
            const float dx = bird.x - point.x, dy = bird.y - point.y;
            // Squared lengths avoid a square root, and z is ignored. With a reach of 4 the limit
            // is 16: offsets of 3 and 2 give 13 and catch, 3 and 3 give 18 and miss.
            if (dx * dx + dy * dy <= CatchDistance * CatchDistance)
                return skin;
        }
    }
    return nullptr;
}

void MinigameHook::Awake() {
    // MinigameSystem publishes the start event from its Start, so the hook must be subscribed by
    // then to hear it.
    NotificationSystem::Subscribe(this);
}

void MinigameHook::Start() {
    ShowImage(false);
}

void MinigameHook::ShowDisplayState() {
    if (Engine::Animator* animator = m_animatorHook.Get())
        if (animator->HasState(0, "Display"))
            animator->Play("Display", 0, 0.f);
}

void MinigameHook::HandleEvent(const MinigameStartEvent&) {
    ShowDisplayState();
}

void MinigameHook::HandleEvent(const MinigameTriggerEvent&) {
    AudioSystem::PlaySFX("HookStart", m_source.Get(), false);
    _velocity = StartVelocity;
    _end = false;
    if (Engine::GameObject* worm = m_worm.Get()) {
        // The height must be read before the bait is unparented: afterwards its local position is
        // no longer relative to the hook.
        _wormOriginY = worm->transform()->localPosition().y;
        worm->transform()->SetParent(nullptr, true);
    }
    ShowImage(true);
    // A rest image still pending from an earlier drop would cut this flick short.
    CancelInvoke(&MinigameHook::ShowRestImage);
    Invoke(&MinigameHook::ShowRestImage, FlickTime);
}

void MinigameHook::HandleEvent(const MinigameRetryEvent&) {
    ShowDisplayState();
    if (Engine::GameObject* worm = m_worm.Get()) {
        if (Engine::GameObject* hook = m_hook.Get())
            worm->transform()->SetParent(hook->transform(), true);
        // The bait is back under the hook here, so the stored local height has its old meaning
        // again. Only y is written, the one axis the fall changes.
        Engine::Vector3 local = worm->transform()->localPosition();
        local.y = _wormOriginY;
        worm->transform()->SetLocalPosition(local);
        worm->SetActive(true);
    }
    _catched = false;
    ShowImage(false);
}

void MinigameHook::Update() {
    if (!MinigameSystem::Triggered())
        return;
    if (!_catched)
        TestCatch();
    // Speed grows before the move and counts downwards. At 0.02 s a frame, the first step takes it
    // from 1 to 1.5 and lowers the bait by 0.03.
    _velocity += Engine::Time::deltaTime * Gravity;
    Engine::GameObject* worm = m_worm.Get();
    if (worm) {
        Engine::Vector3 position = worm->transform()->position();
        position.y -= Engine::Time::deltaTime * _velocity;
        worm->transform()->SetPosition(position);
        // TestCatch may have ended the drop earlier in this same frame; without the _end test the
        // bait could then win the prize as well.
        if (position.y < BottomLine && !_end) {
            AudioSystem::PlaySFX("HookCatching");
            Caught(nullptr);
        }
    }
    if (_end)
        if (Engine::AudioSource* source = m_source.Get())
            source->Stop();
}

void MinigameHook::TestCatch() {
    std::vector<Engine::Vector3> points;
    points.reserve(m_hookSnap.size());
    for (const Engine::Ref<Engine::GameObject>& snap : m_hookSnap)
        if (Engine::GameObject* object = snap.Get())
            points.push_back(object->transform()->position());
    std::vector<AbsMinigameSkin*> skins;
    // The list holds the swimming birds but not the prize, which is won through the bottom line.
    for (const Engine::Ref<AbsMinigameSkin>& skin : MinigameSystem::Skins())
        skins.push_back(skin.Get());
    if (AbsMinigameSkin* skin = FindCatch(skins, points)) {
        AudioSystem::PlaySFX("HookCatching");
        Caught(skin);
    }
}

void MinigameHook::Caught(AbsMinigameSkin* p_skin) {
    // Both flags are set before anything is published. _catched stops further catch tests until a
    // retry, _end stops the bottom line test until the next drop.
    _end = true;
    _catched = true;
    if (Engine::GameObject* worm = m_worm.Get()) {
        worm->SetActive(false);
        if (m_catchFeedback)
            Engine::Instantiate(m_catchFeedback, worm->transform()->position(), 0.f);
    }
    // A null bird means the bait reached the bottom. This event must come before the end event,
    // because MinigameSystem judges the drop by the skin it stores here.
    NotificationSystem::Publish(MinigameCatchSkinEvent(p_skin));
    Invoke(&MinigameHook::PublishEnd, EndDelay);
}

void MinigameHook::PublishEnd() {
    NotificationSystem::Publish(MinigameEndEvent());
}

void MinigameHook::ShowRestImage() {
    ShowImage(false);
}

void MinigameHook::ShowImage(bool p_end) {
    Engine::SpriteRenderer* drawer = m_hookSpriteDrawer.Get();
    if (!drawer)
        return;
    const GameData& data = Game::Data();
    // MinigameSystem changes this flag before it publishes a retry, so the retry handler already
    // picks the matching image.
    const bool free = MinigameSystem::FreeRetry();
    auto sprite = p_end ? (free ? data.m_spriteMinigameEndFreeRetry : data.m_spriteMinigameEnd)
                        : (free ? data.m_spriteMinigameFreeRetry : data.m_spriteMinigame);
    // A missing sprite leaves the current image in place.
    if (sprite)
        drawer->sprite = sprite;
}

void MinigameHook::Reflect(Engine::TypeBuilder<MinigameHook>& p_type) {
    p_type.Field("m_animatorHook", &MinigameHook::m_animatorHook)
        .Field("m_catchFeedback", &MinigameHook::m_catchFeedback)
        .Field("m_hookSpriteDrawer", &MinigameHook::m_hookSpriteDrawer)
        .Field("m_source", &MinigameHook::m_source)
        .Field("m_hook", &MinigameHook::m_hook)
        .Field("m_hookSnap", &MinigameHook::m_hookSnap)
        .Field("m_worm", &MinigameHook::m_worm);
}

ENGINE_REGISTER(MinigameHook)

} // namespace Tavvik
