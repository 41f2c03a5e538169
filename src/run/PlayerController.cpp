/*
 * Turns presses and keys into Touch, which restarts a finished run or starts one and flaps. With a
 * graphic on the object, presses come through OnPointerDown; without one, Update polls the mouse.
 * Keys are polled in Update either way and count only if a raycast finds the play area uncovered.
 */
#include "run/PlayerController.h"

#include "core/NotificationSystem.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGraphic.h"
#include "run/GameController.h"
#include "run/GameplayController.h"

namespace Tavvik {

void PlayerController::Touch() {
    if (m_restartOnTap && _gameOverShown) {
        if (GameplayController* flock = GameplayController::Instance())
            flock->Restart();
        return;
    }
    // Called on every tap, so it is relied on to leave a running run alone. The flags are read
    // afterwards, which lets the first tap flap too.
    GameController::StartGame();
    if (GameController::IsStarted() && !GameController::IsGameOver())
        GameplayController::Flap(m_flapCoef);
}

void PlayerController::HandleEvent(const GameOverEvent&) {
    // Nothing here clears this again; the reload of the scene brings a fresh controller.
    _gameOverShown = true;
}

void PlayerController::OnPointerDown(Engine::PointerEventData&) {
    Touch();
}

void PlayerController::Awake() {
    _instance.Reset(this);
    _hasArea = GetComponent<Engine::UIGraphic>() != nullptr;
    NotificationSystem::Subscribe(this);
}

void PlayerController::Update() {
    // With an area, polling as well would turn one press into two taps.
    const bool press = !_hasArea && Engine::Input::GetMouseButtonDown(0);
    // A press and a key in the same frame make one tap. The raycast runs only once a key is down.
    if (press || (FlapKey() && PlayAreaReachable()))
        Touch();
}

bool PlayerController::FlapKey() {
    using Engine::KeyCode;
    // Each key is judged by itself: Return taken by the interface does not block Space.
    for (KeyCode key : {KeyCode::Space, KeyCode::Return})
        if (Engine::Input::GetKeyDown(key) && !Engine::KeyboardFocus::TakesKey(key))
            return true;
    return false;
}

bool PlayerController::PlayAreaReachable() const {
    // A key does what a tap on the play area would: nothing while a screen covers it. The point
    // tried is where a thumb taps, in the lower half, clear of the title's cards.
    Engine::Vector2 point{static_cast<float>(Engine::Screen::width()) * 0.5f,
                          static_cast<float>(Engine::Screen::height()) * 0.35f};
    if (auto* area = GetComponent<Engine::RectTransform>()) {
        Engine::Vector2 c[4];
        area->GetWorldCorners(c);
        // Corners 0 and 2 are opposite. An area from (0, 100) to (1000, 2100) gives the point
        // (500, 800).
        point = {c[0].x + (c[2].x - c[0].x) * 0.5f, c[0].y + (c[2].y - c[0].y) * 0.35f};
    }
    Engine::GameObject* hit = Engine::EventSystem::RaycastTarget(point);
    // Without an area of its own, whatever the ray hits counts as covering.
    return hit == nullptr || (_hasArea && hit == gameObject());
}

void PlayerController::OnDestroy() {
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

void PlayerController::Reflect(Engine::TypeBuilder<PlayerController>& t) {
    t.Field("m_flapCoef", &PlayerController::m_flapCoef)
        .Field("m_restartOnTap", &PlayerController::m_restartOnTap);
    t.Method("Touch", &PlayerController::Touch);
}

ENGINE_REGISTER(PlayerController)

} // namespace Tavvik
