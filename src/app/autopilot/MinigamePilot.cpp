#include "app/autopilot/MinigamePilot.h"

#include <algorithm>
#include <cmath>

#include "core/Game.h"
#include "minigame/MinigameController.h"
#include "minigame/MinigameHook.h"
#include "minigame/MinigameSkin.h"
#include "minigame/MinigameSystem.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "presentation/ButtonDisplay.h"

namespace Tavvik {

namespace {

using Engine::Vector2;

constexpr float kFrame = 1.f / 60.f;
constexpr int kLatency = 3;        // frames from a press to the bait moving
constexpr float kRoom = 0.4f;      // kept clear of the catch distance
constexpr float kBob = 0.9f;       // how far a bird bobs up or down while the bait sinks
constexpr int kPatience = 60 * 20; // frames of waiting for a clear drop before trying anyway
constexpr int kSettleFrames = 20;  // frames a new screen gets before the autopilot taps

// A shown button under p_root whose click calls p_method (and only it when p_only).
Engine::Button* FindButton(Engine::GameObject* p_root, const std::string& p_method,
                           bool p_only = false) {
    if (!p_root || !p_root->activeInHierarchy())
        return nullptr;
    for (Engine::Button* button : p_root->GetComponentsInChildren<Engine::Button>()) {
        if (!button->isActiveAndEnabled() || !button->IsInteractable())
            continue;
        if (p_only && button->onClick.size() != 1)
            continue;
        for (const Engine::MethodCall& call : button->onClick)
            if (call.method == p_method)
                return button;
    }
    return nullptr;
}

Vector2 Where(Engine::Button* p_button) {
    Engine::Canvas::ForceUpdateCanvases();
    Vector2 c[4];
    p_button->gameObject()->GetComponent<Engine::RectTransform>()->GetWorldCorners(c);
    const Vector2 centre = (c[0] + c[2]) * 0.5f;
    return {centre.x / static_cast<float>(Engine::Graphics::width()) * 1080.f,
            (1.f - centre.y / static_cast<float>(Engine::Graphics::height())) * 1920.f};
}

std::optional<Vector2> Press(Engine::Button* p_button) {
    if (!p_button)
        return std::nullopt;
    return Where(p_button);
}

} // namespace

// Whether a tap on the button's centre reaches its card, not another card or a fade drawn over it.
static bool Reachable(Engine::Button* p_button, const Engine::GameObject* p_card) {
    Engine::Canvas::ForceUpdateCanvases();
    Vector2 c[4];
    p_button->gameObject()->GetComponent<Engine::RectTransform>()->GetWorldCorners(c);
    const Engine::GameObject* hit = Engine::EventSystem::RaycastTarget((c[0] + c[2]) * 0.5f);
    for (const Engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == p_card)
            return true;
    return false;
}

std::optional<Vector2> MinigamePilot::Entry() {
    for (MinigameController* card : Engine::FindObjectsOfType<MinigameController>())
        if (card->isActiveAndEnabled() && card->Available())
            if (Engine::Button* open = FindButton(card->gameObject(), "OpenMinigame");
                open && Reachable(open, card->gameObject()))
                return Where(open);
    return std::nullopt;
}

bool MinigamePilot::ClearDrop(Vector2 p_bait, const std::vector<Vector2>& p_birds,
                              const std::vector<float>& p_velocities, float p_limit) {
    const float reach = MinigameHook::CatchDistance + kRoom;
    std::vector<Vector2> birds = p_birds;
    std::vector<float> velocities = p_velocities;
    float y = p_bait.y, v = MinigameHook::StartVelocity;
    for (int frame = 0; frame < 60 * 4 && y >= MinigameHook::BottomLine; ++frame) {
        for (size_t i = 0; i < birds.size(); ++i) {
            birds[i].x += velocities[i] * kFrame;
            if ((birds[i].x >= p_limit && velocities[i] > 0.f) ||
                (birds[i].x <= -p_limit && velocities[i] < 0.f))
                velocities[i] = -velocities[i];
            if (frame < kLatency)
                continue;
            const float dx = birds[i].x - p_bait.x;
            const float dy = std::max(0.f, std::fabs(birds[i].y - y) - kBob);
            if (dx * dx + dy * dy <= reach * reach)
                return false;
        }
        if (frame >= kLatency) {
            v += kFrame * MinigameHook::Gravity;
            y -= kFrame * v;
        }
    }
    return true;
}

std::optional<Vector2> MinigamePilot::Next() {
    MinigameSystem* system = MinigameSystem::Instance();
    if (!system)
        return std::nullopt;
    if (_minigame != system) {
        _minigame = system;
        ++_minigames;
        _waited = 0;
        _seen.clear();
        _settle = kSettleFrames;
    }
    if (_settle > 0) {
        --_settle;
        return std::nullopt;
    }
    // The result: back to the game.
    if (Engine::GameObject* popup = system->Popup()) {
        _settle = kSettleFrames;
        return Press(FindButton(popup, "Load", true));
    }
    // A retry is offered: a free one is taken, else one for coins while they last, else none.
    if (system->RetryShown()) {
        _settle = kSettleFrames;
        if (Engine::Button* free = FindButton(system->m_retryFree.Get(), "RetryFree"))
            return Where(free);
        if (Game::User().m_currency >= MinigameSystem::Price)
            if (Engine::Button* pay = FindButton(system->m_retryButtons.Get(), "RetryPay"))
                return Where(pay);
        return Press(FindButton(system->m_retry.Get(), "CloseRetry"));
    }
    // The hook: watch the birds, drop when the way down is clear.
    // Speeds are read from how far each bird swam since it was last looked at.
    const double now = Engine::Time::time;
    const float elapsed = static_cast<float>(now - _seenTime);
    std::vector<Vector2> birds;
    std::vector<float> velocities;
    std::vector<Seen> seen;
    float limit = 0.f;
    for (const Engine::Ref<AbsMinigameSkin>& ref : MinigameSystem::Skins()) {
        auto* bird = dynamic_cast<MinigameSkin*>(ref.Get());
        if (!bird)
            continue;
        const Engine::Vector3 at = bird->transform()->position();
        float velocity = 0.f;
        for (const Seen& before : _seen)
            if (before.bird.Get() == bird && elapsed > 0.f)
                velocity = (at.x - before.x) / elapsed;
        birds.emplace_back(at.x, at.y);
        velocities.push_back(velocity);
        seen.push_back({Engine::Ref<MinigameSkin>(bird), at.x});
        limit = bird->HalfExtent() - MinigameSkin::SwimMargin;
    }
    // A bird seen turning at a margin since the last look gives a wrong speed: look again.
    bool watched = seen.size() == _seen.size() && elapsed > 0.f && elapsed < 0.1f;
    for (size_t i = 0; watched && i < velocities.size(); ++i)
        watched = std::fabs(velocities[i]) <= MinigameSystem::MinigameItemSpeedMax + 0.5f;
    _seen = std::move(seen);
    _seenTime = now;
    ButtonDisplay* look = system->m_hookButtonDisplay.Get();
    Engine::GameObject* menu = system->m_menu.Get();
    Engine::Button* hook = FindButton(menu, "TriggerDive");
    if (!hook || MinigameSystem::Triggered() || (look && !look->isEnabled()) || !watched)
        return std::nullopt;
    MinigameHook* line = nullptr;
    for (MinigameHook* h : Engine::FindObjectsOfType<MinigameHook>())
        line = h;
    Engine::GameObject* worm = line ? line->m_worm.Get() : nullptr;
    if (!worm)
        return std::nullopt;
    const Engine::Vector3 bait = worm->transform()->position();
    const bool hasty = _minigames % HastyEvery == 0;
    if (hasty || ++_waited > kPatience || ClearDrop({bait.x, bait.y}, birds, velocities, limit)) {
        _waited = 0;
        _settle = kSettleFrames;
        return Where(hook);
    }
    return std::nullopt;
}

} // namespace Tavvik
