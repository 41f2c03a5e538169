/*
 * Settles the look of the screen that follows a run and sends the run's result on. Start counts
 * the run for the open mission, reports the score, subscribes to events, then picks one of two
 * layouts: the best-score popup over its layer, or the menu with the bottom bar. ClosePopups leads
 * from the first layout to the second, whether the popup's control or a ShareScoreEvent calls it.
 * Whether the bar shows is worked out anew from the user data at each refresh.
 */
#include "run/GameOver.h"

#include "core/Game.h"
#include "presentation/SocialGameSystem.h"

#include "core/Mission.h"
#include "core/NotificationSystem.h"
#include "core/UserData.h"
#include "minigame/MinigameSystem.h"
#include "platform/animation/Animation.h"
#include "platform/runtime/GameObject.h"
#include "presentation/AudioSystem.h"
#include "presentation/BlurSystem.h"
#include "run/GameController.h"

namespace Tavvik {

namespace {
// An unset reference is skipped, so an object that is optional on the screen needs no check at the
// call.
void Show(const Engine::Ref<Engine::GameObject>& p_object, bool p_shown) {
    if (Engine::GameObject* object = p_object.Get())
        object->SetActive(p_shown);
}
} // namespace

// Both limits are strict. With a previous best of 80, a best score of 101 earns the popup and one
// of 100 does not; with a previous best of 0, no score does.
bool GameOver::ShowsBestScorePopup(bool p_isBestScore, int p_previousBest, int p_score) {
    return p_isBestScore && p_previousBest > 0 && p_score > BestScorePopupMinScore;
}

void GameOver::Start() {
    BlurSystem::BlurScreen(BlurMode::Normal);
    // Another run the open mission has seen (written with the next save).
    if (Mission* mission = Game::User().MissionCurrent(); mission && !mission->Success())
        ++mission->m_gameCount;
    // Every run's score goes to the leaderboard, best or not.
    SocialGameSystem::ReportScore(GameController::Score(), "");
    AudioSystem::EnableMixer(true);
    NotificationSystem::Subscribe(this);
    if (ShowsBestScorePopup(GameController::IsBestScore(), GameController::PreviousBestScore(),
                            GameController::Score()))
        OpenBestScorePopup();
    else
        ClosePopups();
}

// Sets the same four objects as ClosePopups, the other way round. An object added to one layout
// needs its opposite state in the other.
void GameOver::OpenBestScorePopup() {
    Show(m_bottom, false);
    Show(m_backgroundLayer, true);
    Show(m_bestScore, true);
    Show(m_menu, false);
}

// Start also comes here when there was no popup to close, so this has to set the whole plain
// layout and not just undo the popup.
void GameOver::ClosePopups() {
    RefreshBottom();
    Show(m_backgroundLayer, false);
    Show(m_bestScore, false);
    Show(m_menu, true);
}

bool GameOver::popupShown() const {
    Engine::GameObject* popup = m_bestScore.Get();
    return popup && popup->activeSelf();
}

void GameOver::RefreshBottom() {
    if (!m_bottom)
        return;
    // The bar makes way for a reached mission's reward (and, once it comes, the minigame card).
    const Mission* mission = Game::User().MissionCurrent();
    // It makes way for a player's first minigame too, once that is within reach.
    const UserData& user = Game::User();
    const bool firstMinigame = user.m_currency >= MinigameSystem::Price &&
                               user.m_minigameCount <= 0 && MinigameSystem::SkinAvailable();
    Show(m_bottom, !(mission && mission->Success()) && !firstMinigame);
    if (Engine::Animation* animation = m_animation.Get())
        animation->Play();
}

// The user's currency is part of the first-minigame test, so a change in it can hide the bar or
// bring it back while the screen is up.
void GameOver::HandleEvent(const CurrencyUpdateEvent&) {
    RefreshBottom();
}

void GameOver::HandleEvent(const ShareScoreEvent&) {
    ClosePopups();
}

void GameOver::Reflect(Engine::TypeBuilder<GameOver>& p_type) {
    p_type.Field("m_menu", &GameOver::m_menu)
        .Field("m_bottom", &GameOver::m_bottom)
        .Field("m_animation", &GameOver::m_animation)
        .Field("m_bestScore", &GameOver::m_bestScore)
        .Field("m_backgroundLayer", &GameOver::m_backgroundLayer);
    p_type.Method("ClosePopups", &GameOver::ClosePopups);
}

ENGINE_REGISTER(GameOver)

} // namespace Tavvik
