/*
 * Shows the progress of the current mission in one of two ways. For most goals a progression event
 * writes the text, shows the root and starts a timer, which Update runs down to hide it again. For
 * Survive, Update ignores the timer and decides every frame from the state of the run whether the
 * seconds left are shown. The end of the game hides the root in both cases.
 */
#include "missions/MissionProgressionDisplay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/Game.h"
#include "core/Mission.h"
#include "core/NotificationSystem.h"
#include "core/UserData.h"
#include "platform/data/Data.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "run/GameController.h"

namespace Tavvik {

namespace {
// Looks the goal up in its table of names and lowers the case, so a goal named "Score" there gives
// "icon_challenge_score". A goal missing from the table gives the bare prefix.
std::string GoalIcon(MissionGoal p_goal) {
    std::string name;
    for (const auto& [text, value] : Engine::EnumNames<MissionGoal>::values)
        if (value == p_goal)
            name = text;
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "icon_challenge_" + name;
}
} // namespace

void MissionProgressionDisplay::Start() {
    NotificationSystem::Subscribe(this);
    ShowRoot(false);
}

void MissionProgressionDisplay::ShowRoot(bool p_shown) {
    // The state is compared first because Update calls this every frame for a Survive mission.
    if (Engine::GameObject* root = m_root.Get(); root && root->activeSelf() != p_shown)
        root->SetActive(p_shown);
}

void MissionProgressionDisplay::HandleEvent(const MissionProgressionEvent& p_event) {
    if (Mission* mission = p_event.m_mission)
        Display(static_cast<int>(mission->m_progression), mission->GoalValue());
}

void MissionProgressionDisplay::HandleEvent(const GameOverEvent&) {
    ShowRoot(false);
}

void MissionProgressionDisplay::Display(int p_progress, int p_total) {
    // Each change sets the timer afresh instead of adding to it, so quick changes keep the counter
    // open without piling up time.
    _timer = p_progress < p_total ? OpenSeconds : ReachedSeconds;
    ShowRoot(true);
    if (Engine::Text* text = m_text.Get())
        text->SetText(std::to_string(p_progress) + "/" + std::to_string(p_total));
    UpdateIcon();
}

void MissionProgressionDisplay::UpdateIcon() {
    Engine::Image* icon = m_icon.Get();
    const Mission* mission = Game::User().MissionCurrent();
    if (!icon || !mission)
        return;
    const MissionGoal goal = mission->Data()->m_goal;
    // _lastGoal starts as Survive, so without _init a first Survive mission would seem to have its
    // icon already.
    if (_init && _lastGoal == goal)
        return;
    _lastGoal = goal;
    _init = true;
    icon->sprite = Engine::Sprite::Find(GoalIcon(goal));
}

void MissionProgressionDisplay::Update() {
    const Mission* mission = Game::User().MissionCurrent();
    if (!mission)
        return;
    if (mission->Data()->m_goal != MissionGoal::Survive) {
        if (_timer > 0.f) {
            _timer -= Engine::Time::deltaTime;
            if (_timer <= 0.f)
                ShowRoot(false);
        }
        return;
    }
    UpdateIcon();
    if (!mission->Success() && GameController::IsStarted() && !GameController::IsGameOver()) {
        ShowRoot(true);
        // The seconds left, rounded up: a 30-second mission starts at 30s and reaches its goal
        // as 1s runs out.
        const float left = static_cast<float>(mission->GoalValue()) - mission->m_progression;
        // A long frame can carry the progress past the goal; the lower bound keeps the text from
        // going negative.
        const int seconds = std::max(0, static_cast<int>(std::ceil(left)));
        // The text is set again only when the whole second changes.
        if (seconds != _lastimer) {
            if (Engine::Text* text = m_text.Get())
                text->SetText(std::to_string(seconds) + "s");
            _lastimer = seconds;
        }
    } else {
        ShowRoot(false);
    }
}

void MissionProgressionDisplay::Reflect(Engine::TypeBuilder<MissionProgressionDisplay>& p_type) {
    p_type.Field("m_text", &MissionProgressionDisplay::m_text)
        .Field("m_root", &MissionProgressionDisplay::m_root)
        .Field("m_icon", &MissionProgressionDisplay::m_icon);
}

ENGINE_REGISTER(MissionProgressionDisplay)

} // namespace Tavvik
