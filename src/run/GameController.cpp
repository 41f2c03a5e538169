/*
 * Holds the state of one run behind static accessors that look up the current instance and fall
 * back to a default when there is none. Awake registers the instance, StartGame opens the run,
 * Update counts its time and frames, and GameOver closes it at once but leaves the results to
 * DisplayGameOver after a delay. Coins arrive as events: each one changes the user's balance, and
 * the run's earnings are worked out again from that balance.
 */
#include "run/GameController.h"

#include <cmath>
#include <limits>

#include "core/Game.h"
#include "core/GameData.h"
#include "core/NotificationSystem.h"
#include "core/RandomSkin.h"
#include "core/Settings.h"
#include "core/SkinSetting.h"
#include "missions/InfoBar.h"
#include "platform/animation/Animation.h"
#include "platform/data/Instantiate.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/SessionReset.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Tween.h"
#include "platform/ui/Image.h"
#include "presentation/AudioSystem.h"
#include "run/PauseMenu.h"

namespace Tavvik {

namespace {
// The app root saves coins at once only when no run is going on.
const bool kGameOverHook = [] {
    Game::isGameOver = &GameController::IsGameOver;
    return true;
}();
} // namespace

bool GameController::IsStarted() {
    GameController* c = Instance();
    return c && c->_started;
}
bool GameController::IsGameOver() {
    GameController* c = Instance();
    // Without a controller the answer is true, unlike the other flags, so code that waits for a
    // run to end is not held up where no run exists.
    return !c || c->_gameOver;
}
bool GameController::IsPaused() {
    GameController* c = Instance();
    return c && c->_paused;
}
bool GameController::IsResuming() {
    GameController* c = Instance();
    return c && c->_resuming;
}
bool GameController::IsBestScore() {
    GameController* c = Instance();
    return c && c->_bestScore;
}
void GameController::SetIsPaused(bool p_paused) {
    if (GameController* c = Instance())
        c->_paused = p_paused;
}
void GameController::SetIsResuming(bool p_resuming) {
    if (GameController* c = Instance())
        c->_resuming = p_resuming;
}

int GameController::Score() {
    GameController* c = Instance();
    if (!c)
        return 0;
    // Cut toward zero; a score past the int range stays at its end.
    float score = c->_score;
    if (std::isnan(score))
        return 0;
    // Converting a float outside the int range is undefined, so the ends are handled first.
    // 2147483520 is the largest float below 2^31, the next one up being 2^31 itself.
    if (score >= 2147483520.f)
        return std::numeric_limits<int>::max();
    if (score <= -2147483520.f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(score);
}

float GameController::CurrentTime() {
    GameController* c = Instance();
    return c ? c->_currentTime : 0.f;
}

int GameController::CurrencyEarned() {
    GameController* c = Instance();
    return c ? c->_currencyEarned : 0;
}

const SkinSetting* GameController::Skin() {
    GameController* c = Instance();
    if (!c)
        return nullptr;
    // The choice is made on first request and then kept, so a random skin stays the same for this
    // controller however often it is asked for.
    if (!c->_skinChosen) {
        c->_currentSkin = Game::User().SkinSelected();
        if (!c->_currentSkin)
            c->_currentSkin = RandomSkin::GetRandom(false, false);
        c->_skinChosen = true;
    }
    return c->_currentSkin;
}

void GameController::StartGame() {
    GameController* c = Instance();
    // A second tap must not reset a run that is going on, and a finished one cannot be started
    // again before Awake clears the flags.
    if (!c || IsStarted() || IsGameOver())
        return;
    // DisplayGameOver compares with this copy, so a stored best score that changes during the run
    // does not affect the result.
    _previousBestScore = Game::User().m_bestScore;
    c->_bestScore = false;
    c->_score = 0.f;
    c->_currentTime = 0.f;
    c->_started = true;
    c->_gameOver = false;
    c->_paused = false;
    // Earnings count from the balance at the first tap: rewards claimed in the menu are not earned
    // by the run.
    c->_currencyAtStart = Game::User().m_currency;
    c->_currencyEarned = 0;
    // Published after the state is set, so that subscribers asking for the score or the flags
    // already see the new run.
    NotificationSystem::Publish(StartGameEvent(true));
    NotificationSystem::Publish(StartGameEvent(false));
}

void GameController::GameOver() {
    GameController* c = Instance();
    if (!c || IsGameOver())
        return;
    // Set before the delayed call, so further deaths return early and the results are scheduled
    // only once.
    c->_gameOver = true;
    c->Invoke(&GameController::DisplayGameOver, DisplayGameOverDelay);
}

void GameController::IncrementScore(float p_increment) {
    if (GameController* c = Instance())
        c->_score += p_increment;
}

void GameController::Blood(bool p_shakeCamera) {
    GameController* c = Instance();
    if (!c)
        return;
    // Reduced motion returns from this branch, so it gets neither the normal animation nor the
    // camera shake.
    if (Settings::Current().reducedMotion) {
        // A fade that is already under way carries on rather than start again: birds that die
        // together must not make it blink.
        Engine::Animation* blood = c->m_blood.Get();
        if (blood && !c->m_bloodFade.empty() && !blood->IsPlaying(c->m_bloodFade))
            blood->PlayFromStart(c->m_bloodFade);
        return;
    }
    if (Engine::Animation* blood = c->m_blood.Get()) {
        blood->Rewind();
        blood->Play();
    }
    if (p_shakeCamera)
        if (Engine::Camera* camera = Engine::Camera::main())
            Engine::Tween::ShakePosition(camera->gameObject(), {ShakeAmplitude, ShakeAmplitude},
                                         ShakeDuration);
}

void GameController::Resume() {
    PauseMenu::DisablePause();
}

int GameController::TargetFrameRateAfterRun(int p_frames, float p_seconds) {
    // A run of no time at all kept up as well as anything can.
    if (!(p_seconds > 0.f))
        return 60;
    // 1800 frames in 30 seconds make 60 a second and keep 60; 1200 make 40 and drop to 30. Exactly
    // 45 also gives 30.
    return static_cast<float>(p_frames) / p_seconds > 45.f ? 60 : 30;
}

void GameController::DisplayGameOver() {
    Engine::Application::targetFrameRate = TargetFrameRateAfterRun(_frameCount, _currentTime);
    // Uses the whole-number score, and a tie is no record: 12.9 against a best of 12 is cut to 12
    // and does not count. Until this line runs, IsBestScore stays false.
    _bestScore = Score() > _previousBestScore;
    if (m_gameOver)
        Engine::Instantiate(m_gameOver);
    NotificationSystem::Publish(GameOverEvent(Score(), _bestScore, _currencyEarned, _currentTime));
}

void GameController::HandleEvent(const CollectEvent&) {
    AudioSystem::PlaySFX("Currency");
    // The balance has to change before the event goes out, because the handler below reads it to
    // work out the earnings.
    Game::User().AddCurrency(1);
    NotificationSystem::Publish(CurrencyUpdateEvent());
}

void GameController::HandleEvent(const CurrencyUpdateEvent&) {
    // Taken as a difference rather than counted up: 120 at the start and 135 now give 15,
    // whichever way the coins came in.
    _currencyEarned = Game::User().m_currency - _currencyAtStart;
}

void GameController::HandleEvent(const MissionSuccessEvent&) {
    InfoBar::DisplayMission(MissionBarSeconds);
}

void GameController::Awake() {
    _gameOver = false;
    _started = false;
    _instance.Reset(this);
    NotificationSystem::Subscribe(this);
    _frameCount = 0;
}

void GameController::Update() {
    // Time and frames stop together, so the frame rate worked out after the run is not skewed by
    // pauses.
    if (_paused || !_started || _gameOver || _resuming)
        return;
    float step = Engine::Time::deltaTime;
    _currentTime += step;
    ++_frameCount;
    if (Engine::Image* tuto = m_tuto.Get(); tuto && tuto->gameObject()->activeSelf()) {
        Engine::Color color = tuto->color;
        // Alpha falls by one per second of play, so an opaque hint is gone after a second; once
        // switched off it is skipped by the check above.
        color.a -= step;
        tuto->color = color;
        if (color.a <= 0.f)
            tuto->gameObject()->SetActive(false);
    }
}

void GameController::OnDestroy() {
    // A newer controller may have registered itself in Awake before this one is destroyed, and its
    // registration must survive.
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

void GameController::Reflect(Engine::TypeBuilder<GameController>& t) {
    t.Field("m_gameOver", &GameController::m_gameOver)
        .Field("m_tuto", &GameController::m_tuto)
        .Field("m_blood", &GameController::m_blood)
        .Field("m_bloodFade", &GameController::m_bloodFade);
    t.Method("Resume", &GameController::Resume);
}

ENGINE_REGISTER(GameController)

// A new session has seen no best score yet.
ENGINE_SESSION_RESET(PreviousBestScore) {
    GameController::SetPreviousBestScore(0);
}

} // namespace Tavvik
