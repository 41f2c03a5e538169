/*
 * Start writes the score once. With m_autoUpdate on, Update compares the score with the last one
 * seen and calls Refresh only on a change.
 */
#include "run/ScoreDisplay.h"

#include <string>

#include "core/Game.h"
#include "platform/animation/Animator.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"
#include "run/GameController.h"

namespace Tavvik {

void ScoreDisplay::Start() {
    if (Engine::Text* text = m_text.Get())
        text->text = std::to_string(GameController::Score());
}

void ScoreDisplay::Update() {
    if (!m_autoUpdate)
        return;
    const int score = GameController::Score();
    // The remembered score begins at 0, so a run at 0 plays no animation.
    if (score == _previousScore)
        return;
    _previousScore = score;
    Refresh();
}

void ScoreDisplay::Refresh() {
    const int score = GameController::Score();
    // Starting at time 0 replays the state even if the last point's animation is still going.
    if (Engine::Animator* animator = m_animator.Get())
        animator->Play("Score Up", -1, 0.f);
    // Only equalling the old best does not show the mark.
    if (Engine::GameObject* mark = m_newRecord.Get())
        mark->SetActive(score > GameController::PreviousBestScore() &&
                        Game::User().m_gameCounter > 1);
    if (Engine::Text* text = m_text.Get())
        text->text = std::to_string(score);
}

void ScoreDisplay::Reflect(Engine::TypeBuilder<ScoreDisplay>& p_type) {
    p_type.Field("m_text", &ScoreDisplay::m_text)
        .Field("m_animator", &ScoreDisplay::m_animator)
        .Field("m_newRecord", &ScoreDisplay::m_newRecord)
        .Field("m_autoUpdate", &ScoreDisplay::m_autoUpdate);
}

ENGINE_REGISTER(ScoreDisplay)

} // namespace Tavvik
