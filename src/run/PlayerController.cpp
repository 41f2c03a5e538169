#include "run/PlayerController.h"

#include "core/NotificationSystem.h"
#include "platform/input/Input.h"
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
    GameController::StartGame();
    if (GameController::IsStarted() && !GameController::IsGameOver())
        GameplayController::Flap(m_flapCoef);
}

void PlayerController::HandleEvent(const GameOverEvent&) {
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
    const bool press = !_hasArea && Engine::Input::GetMouseButtonDown(0);
    if (press || Engine::Input::GetKeyDown(Engine::KeyCode::Space))
        Touch();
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
