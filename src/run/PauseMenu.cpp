/*
 * Takes the run from play to pause and back through flags kept in GameController. Pause turns on
 * the mixer setting, the blur and the popup. Resume takes them away, stops game time and starts
 * the Countdown coroutine, whose end sets the run going again. While the coroutine handle is set,
 * Update drains the ring against the real clock. The time scale returns to 1 at the countdown's
 * end, on a pause during it and in OnDestroy.
 */
#include "run/PauseMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/NotificationSystem.h"
#include "platform/animation/Animation.h"
#include "platform/data/Instantiate.h"
#include "platform/render/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/AudioSystem.h"
#include "presentation/BlurSystem.h"
#include "run/Bird.h"
#include "run/GameController.h"
#include "run/GameplayController.h"

namespace Tavvik {

// A later menu's Awake takes over the shared instance, which is why OnDestroy checks the owner
// before clearing it.
void PauseMenu::Awake() {
    _instance.Reset(this);
    NotificationSystem::Subscribe(this);
}

// Events report only changes, so the button takes its first state from the run's flags here.
void PauseMenu::Start() {
    UpdateDisplay();
}

void PauseMenu::OnDestroy() {
    // Leaving the scene mid-countdown must not leave the next scene standing still.
    Engine::Time::timeScale = 1.f;
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

// Coming back to the foreground does nothing: the run stays paused until the player resumes it.
void PauseMenu::OnApplicationPause(bool p_paused) {
    if (p_paused)
        Pause();
}

// IsPaused is already false during a countdown, so the button is back by then and the player can
// pause again.
void PauseMenu::UpdateDisplay() {
    if (Engine::GameObject* button = m_pauseButton.Get())
        button->SetActive(GameController::IsStarted() && !GameController::IsPaused() &&
                          !GameController::IsGameOver());
}

void PauseMenu::HandleEvent(const StartGameEvent& p_event) {
    if (p_event.m_delay)
        UpdateDisplay();
}

void PauseMenu::HandleEvent(const GameOverEvent&) {
    UpdateDisplay();
}

void PauseMenu::Pause() {
    // The limit itself is refused: with MinPlayTime 1, a pause at 1.0 is ignored and one at 1.01
    // goes through.
    if (GameController::IsGameOver() || GameController::CurrentTime() <= MinPlayTime)
        return;
    // A second call, such as going to the background with the popup open, must not publish the
    // events again.
    if (GameController::IsPaused())
        return;
    // The coroutine is stopped first. Left running, it would reach its end, clear the resuming
    // flag and announce PauseState::Game behind the open popup.
    if (GameController::IsResuming()) {
        // Paused again during the countdown: back to a plain pause, game time running.
        StopCountdown();
        ShowDigit(0);
        Engine::Time::timeScale = 1.f;
        GameController::SetIsResuming(false);
    }
    // Resume undoes the mixer, blur and popup steps, so a step added here needs its counterpart
    // there.
    AudioSystem::EnableMixer(true);
    BlurSystem::BlurScreen(BlurMode::Normal);
    GameController::SetIsPaused(true);
    if (m_pauseMenu && !_pauseMenu) {
        NotificationSystem::Publish(PopupDisplayEvent());
        _pauseMenu.Reset(Engine::Instantiate(m_pauseMenu));
    }
    // Comes after SetIsPaused, since the button's state is worked out from that flag.
    UpdateDisplay();
    NotificationSystem::Publish(PauseEvent(PauseState::Pause));
}

void PauseMenu::DisablePause() {
    PauseMenu* menu = Instance();
    // Only a paused run resumes: a stray call must not freeze play for three seconds.
    if (menu && GameController::IsPaused())
        menu->Resume();
}

// Expects a paused run. DisablePause checks for that; this method does not.
void PauseMenu::Resume() {
    AudioSystem::EnableMixer(false);
    BlurSystem::BlurStop();
    NotificationSystem::Publish(PopupHideEvent());
    GameController::SetIsPaused(false);
    GameController::SetIsResuming(true);
    if (Engine::GameObject* popup = _pauseMenu.Get())
        Engine::Destroy(popup);
    // Emptied so that the next Pause sees no popup and creates a new one.
    _pauseMenu.Reset(nullptr);
    Engine::Time::timeScale = 0.f;
    UpdateDisplay();
    // Two coroutines would both count _count down, so an earlier one ends before the new one
    // starts.
    StopCountdown();
    PlaceCountdown();
    // Set before the coroutine starts: a 0 left from the last countdown would end the new one at
    // once.
    _count = CountdownSeconds;
    _countdownRoutine = StartCoroutine(Countdown());
    NotificationSystem::Publish(PauseEvent(PauseState::Resuming));
}

void PauseMenu::StopCountdown() {
    if (_countdownRoutine)
        StopCoroutine(_countdownRoutine);
    // An empty handle is what tells Update and countingDown that no countdown runs.
    _countdownRoutine = {};
}

// Shows 3, 2 and 1 for a second each. _count drops right after its digit is shown, so count()
// reads 2 while the screen says 3.
Engine::Routine PauseMenu::Countdown() {
    // Game time is stopped: each second is measured on the real clock, once a frame.
    while (_count != 0) {
        AudioSystem::PlaySFX("TimerPause");
        ShowDigit(_count);
        --_count;
        const double start = Engine::Time::realtimeSinceStartup;
        // The wait keeps its own copy of the start; this one lets Update work out the ring for the
        // same second.
        _tickStart = start;
        co_await Engine::WaitUntil{
            [start] { return Engine::Time::realtimeSinceStartup - start >= 1.0; }};
    }
    ShowDigit(0);
    // Handle, time scale and flag are settled before the event goes out, so its listeners find a
    // run in play.
    _countdownRoutine = {};
    Engine::Time::timeScale = 1.f;
    GameController::SetIsResuming(false);
    NotificationSystem::Publish(PauseEvent(PauseState::Game));
}

// Zero is the cleared state: empty text, hidden group and no clip. The ring is refilled either
// way, ready for the next digit.
void PauseMenu::ShowDigit(int p_value) {
    if (Engine::Text* text = m_resume.Get())
        text->text = p_value > 0 ? std::to_string(p_value) : "";
    if (Engine::GameObject* group = m_countdown.Get())
        group->SetActive(p_value > 0);
    if (Engine::Image* ring = m_countdownRing.Get())
        ring->fillAmount = 1.f;
    if (p_value > 0)
        if (Engine::Animation* animation = m_countdownAnimation.Get())
            animation->PlayFromStart();
}

// Projects the birds into the parent's local space and measures each spot against them there. If a
// needed object is missing, the countdown stays where it was.
void PauseMenu::PlaceCountdown() {
    Engine::GameObject* group = m_countdown.Get();
    Engine::Camera* camera = Engine::Camera::main();
    const auto* birds = GameplayController::Birds();
    if (!group || !camera || !birds || m_countdownSpots.empty())
        return;
    auto* rect = group->GetComponent<Engine::RectTransform>();
    Engine::Transform* parent = group->transform()->parent();
    auto* area = parent ? parent->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect || !area)
        return;
    // The size and the conversions below depend on the layout, so it is brought up to date first.
    Engine::Canvas::ForceUpdateCanvases();
    // The birds as circles in the space the spots are given in (the middle of the screen).
    struct Circle {
        Engine::Vector2 centre;
        float radius;
    };
    std::vector<Circle> flock;
    for (const auto& bird : *birds) {
        if (!bird)
            continue;
        const Engine::Vector3 at = bird->transform()->position();
        const Engine::Vector3 screen = camera->WorldToScreenPoint(at);
        // A second point BirdRadius to the side goes through the same projection, so the distance
        // between the two is the radius in canvas units at the current zoom.
        const Engine::Vector3 edge =
            camera->WorldToScreenPoint(at + Engine::Vector3{BirdRadius, 0, 0});
        const Engine::Vector2 centre = area->ScreenToLocalPoint({screen.x, screen.y});
        const Engine::Vector2 side = area->ScreenToLocalPoint({edge.x, edge.y});
        flock.push_back({centre, std::fabs(side.x - centre.x)});
    }
    const Engine::Vector2 half = rect->size() * 0.5f;
    // The first spot that leaves every bird in sight; failing that, the one that covers least.
    Engine::Vector2 best = m_countdownSpots.front();
    float bestClearance = -1e9f;
    for (const Engine::Vector2& spot : m_countdownSpots) {
        // With no birds this value stands, and the first spot is taken.
        float clearance = 1e9f;
        for (const Circle& c : flock) {
            // Distance from the bird's centre to the countdown's box, zero on an axis where they
            // overlap. With half (100, 50), a bird offset by (130, 90) and radius 20, dx is 30, dy
            // 40 and the distance 50, which leaves a clearance of 30 and passes the limit of 24.
            const float dx = std::max(std::fabs(c.centre.x - spot.x) - half.x, 0.f);
            const float dy = std::max(std::fabs(c.centre.y - spot.y) - half.y, 0.f);
            clearance = std::min(clearance, std::sqrt(dx * dx + dy * dy) - c.radius);
        }
        if (clearance >= CountdownClearance) {
            best = spot;
            break;
        }
        // A strict comparison, so among equal spots the earlier, preferred one stays.
        if (clearance > bestClearance) {
            bestClearance = clearance;
            best = spot;
        }
    }
    rect->anchoredPosition = best;
}

void PauseMenu::Update() {
    // The ring empties over the second of the digit it shows.
    if (!_countdownRoutine)
        return;
    if (Engine::Image* ring = m_countdownRing.Get()) {
        const double elapsed = Engine::Time::realtimeSinceStartup - _tickStart;
        // A quarter of a second in, the ring is 0.75 full. A late frame can pass the full second,
        // hence the floor at 0.
        ring->fillAmount = static_cast<float>(std::max(0.0, 1.0 - elapsed));
    }
}

void PauseMenu::Reflect(Engine::TypeBuilder<PauseMenu>& p_type) {
    p_type.Field("m_pauseButton", &PauseMenu::m_pauseButton)
        .Field("m_resume", &PauseMenu::m_resume)
        .Field("m_pauseMenu", &PauseMenu::m_pauseMenu)
        .Field("m_countdown", &PauseMenu::m_countdown)
        .Field("m_countdownRing", &PauseMenu::m_countdownRing)
        .Field("m_countdownAnimation", &PauseMenu::m_countdownAnimation)
        .Field("m_countdownSpots", &PauseMenu::m_countdownSpots);
    p_type.Method("Pause", &PauseMenu::Pause).Method("Resume", &PauseMenu::Resume);
}

ENGINE_REGISTER(PauseMenu)

} // namespace Tavvik
