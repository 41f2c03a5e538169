/*
 * Sets the title menu up and hands out won skins through a queue of ids kept in the user data,
 * m_animationSkinUnlocked. CheckSpecialSkins adds to the back of the queue and ShowPendingUnlock
 * takes from its front, so Start must call them in that order for a skin won today to be presented
 * at once. Run start and game over come back to UpdateDisplay, which works out the panels from the
 * run state, the number of games played and the Disabled flag.
 */
#include "skins/MenuController.h"

#include <algorithm>
#include <array>

#include "core/Game.h"
#include "core/GameData.h"
#include "core/Mission.h"
#include "core/NotificationSystem.h"
#include "core/SkinSetting.h"
#include "core/Utils.h"
#include "missions/InfoBar.h"
#include "missions/MissionDataDisplay.h"
#include "missions/MissionSystem.h"
#include "platform/animation/Animator.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SessionReset.h"
#include "presentation/AudioSystem.h"
#include "presentation/BlurSystem.h"
#include "rewards/GiftController.h"
#include "rewards/GiftSystem.h"
#include "run/GameController.h"
#include "skins/SkinSelection.h"
#include "skins/SkinSettingDisplay.h"

namespace Tavvik {

namespace {

// An unset reference is passed over, so a layout may leave out panels it does not need.
void Show(const Engine::Ref<Engine::GameObject>& p_object, bool p_shown) {
    if (Engine::GameObject* object = p_object.Get())
        object->SetActive(p_shown);
}

bool Contains(const std::vector<int>& p_list, int p_id) {
    return std::find(p_list.begin(), p_list.end(), p_id) != p_list.end();
}

// The values double as catalogue ids. CheckSpecialSkins walks them in this order, so two skins won
// at the same check are queued, and later presented, in it.
constexpr std::array<SpecialSkin, 10> kSpecialSkins{SpecialSkin::D1,
                                                    SpecialSkin::D3,
                                                    SpecialSkin::D7,
                                                    SpecialSkin::Ad,
                                                    SpecialSkin::Mission,
                                                    SpecialSkin::Game,
                                                    SpecialSkin::Currency,
                                                    SpecialSkin::Share,
                                                    SpecialSkin::DoubleCurrency,
                                                    SpecialSkin::DoubleMinigame};

} // namespace

void MenuController::Reflect(Engine::TypeBuilder<MenuController>& p_type) {
    p_type.Field("m_popupGift", &MenuController::m_popupGift)
        .Field("m_missionReminder", &MenuController::m_missionReminder)
        .Field("m_bestScore", &MenuController::m_bestScore)
        .Field("m_currency", &MenuController::m_currency)
        .Field("m_score", &MenuController::m_score)
        .Field("m_menu", &MenuController::m_menu)
        .Field("m_bottomBar", &MenuController::m_bottomBar)
        .Field("m_hint", &MenuController::m_hint)
        .Field("m_mission", &MenuController::m_mission)
        .Field("m_layoutSkinSpecialUnlocked", &MenuController::m_layoutSkinSpecialUnlocked)
        .Field("m_animator", &MenuController::m_animator)
        .Field("m_currentMission", &MenuController::m_currentMission);
}

ENGINE_REGISTER(MenuController)

void MenuController::Awake() {
    _instance.Reset(this);
}

// Only the registered menu clears the pointer. If the next scene's menu has awoken before this one
// is destroyed, the new registration stays.
void MenuController::OnDestroy() {
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

void MenuController::Start() {
    NotificationSystem::Subscribe(this);
    // Comes before UpdateDisplay, which writes the current mission into the title's line.
    MissionSystem::RefreshMission();
    UpdateDisplay();
    CheckSpecialSkins();
    ShowPendingUnlock();
    AudioSystem::EnableMixer(false);
    AudioSystem::PlayMusic("Ambiant");
}

void MenuController::CountPlayDays() {
    UserData& user = Game::User();
    const int today = Utils::DayOfYear();
    // The difference is taken modulo 365 so that a series survives the new year: from day 365 to
    // day 1 it is -364, which becomes 1, the same as any next day.
    const int days = Utils::ModPositive(today - user.m_lastSession, 365);
    // The same day again changes and saves nothing, however often the menu starts.
    if (days == 0)
        return;
    user.m_lastSession = today;
    // Counts the days after the first one: following a gap, the first day gives 0 and the third
    // day in a row gives 2.
    user.m_consecutivePlay = days == 1 ? user.m_consecutivePlay + 1 : 0;
    Game::SaveUser();
}

void MenuController::CheckSpecialSkins() {
    CountPlayDays();
    UserData& user = Game::User();
    for (SpecialSkin member : kSpecialSkins) {
        const int id = static_cast<int>(member);
        const SkinSetting* skin = SkinSetting::Find(id);
        if (!skin || skin->m_availability != Availability::Special)
            continue;
        // A queued skin is not owned until its popup opens, so without the second test each menu
        // start would queue it again.
        if (skin->IsOwnedBy(user) || Contains(user.m_animationSkinUnlocked, id))
            continue;
        // 2001 and 2002 have no goal: they are never won this way.
        if (member == SpecialSkin::DoubleCurrency || member == SpecialSkin::DoubleMinigame)
            continue;
        if (skin->SpecialSkinProgression(user) < skin->SpecialSkinGoal())
            continue;
        user.m_animationSkinUnlocked.push_back(id);
        NotificationSystem::Publish(NewSkinEvent(SkinUnlockType::Special, id));
    }
}

void MenuController::ShowPendingUnlock() {
    UserData& user = Game::User();
    // One skin per call, and none while a run is on or the last popup is still open. The others
    // stay queued for a later call.
    const bool opens = !GameController::IsStarted() && !user.m_animationSkinUnlocked.empty() &&
                       m_layoutSkinSpecialUnlocked && !_skinUnlocked;
    if (!opens) {
        // The _popupGift test keeps a second call from stacking another gift popup on the open
        // one.
        if (m_popupGift && GiftSystem::RemainingTime() <= 0 && !_popupGift) {
            BlurSystem::BlurScreen(BlurMode::Normal);
            _popupGift.Reset(GiftController::CreatePopup(m_popupGift));
        }
        return;
    }
    const int id = user.m_animationSkinUnlocked.front();
    // Taken off before the lookup, so an id the catalogue does not know is dropped and the removal
    // saved, instead of blocking the skins behind it.
    user.m_animationSkinUnlocked.erase(user.m_animationSkinUnlocked.begin());
    const SkinSetting* skin = SkinSetting::Find(id);
    if (!skin) {
        Game::SaveUser();
        return;
    }
    AudioSystem::PlaySFX("SkinUnlock");
    Show(m_hint, false);
    BlurSystem::BlurScreen(BlurMode::Normal);
    NotificationSystem::Publish(PopupDisplayEvent());
    Engine::GameObject* popup = Engine::Instantiate(m_layoutSkinSpecialUnlocked);
    _skinUnlocked.Reset(popup);
    if (popup) {
        if (auto* display = popup->GetComponentInChildren<SkinSettingDisplay>(true))
            display->SetSetting(skin);
        if (auto* selection = popup->GetComponentInChildren<SkinSelection>(true))
            selection->SetSetting(skin);
    }
    // The grant does not depend on the popup having been created. The test keeps an id that is
    // already owned from being listed twice.
    if (!Contains(user.m_skins, id))
        user.m_skins.push_back(id);
    // The skin is the player's from here on; written at once so that it is never shown again
    // nor lost.
    Game::SaveUser();
}

// With Disabled off, a first launch (no game played, none started) shows the title without best
// score, currency or bottom bar. After one game the title has all three. During a run the score
// and the currency show and the best score is hidden, and game over hides all of these but the
// bottom bar.
void MenuController::UpdateDisplay() {
    const bool over = GameController::IsGameOver();
    const bool started = GameController::IsStarted();
    const bool played = Game::User().m_gameCounter > 0;
    Show(m_mission, Disabled);
    Show(m_menu, !Disabled);
    Show(m_bestScore, !over && played && !started && !Disabled);
    Show(m_currency, !over && (started || (played && !Disabled)));
    Show(m_score, !over && started);
    Show(m_bottomBar, played);
    Show(m_missionReminder, false);
    // The title's line of the current mission.
    if (MissionDataDisplay* line = m_currentMission.Get()) {
        Mission* mission = Game::User().MissionCurrent();
        line->gameObject()->SetActive(mission != nullptr);
        if (mission)
            line->SetMission(mission);
    }
}

void MenuController::HandleEvent(const StartGameEvent& p_event) {
    AudioSystem::PlayMusic("MusicGame");
    // A start without delay changes only the music: no trigger is fired and the panels stay as
    // they are.
    if (!p_event.m_delay)
        return;
    if (Engine::Animator* animator = m_animator.Get()) {
        if (Disabled) {
            Invoke(&MenuController::PlayPanelAppear, 0.15f);
            animator->SetTrigger("MissionHide");
        } else {
            animator->SetTrigger("TitleHide");
        }
    }
    UpdateDisplay();
}

// A method of its own so that Invoke can call it 0.15 s after the start event.
void MenuController::PlayPanelAppear() {
    AudioSystem::PlaySFX("PanelAppear");
}

void MenuController::HandleEvent(const MissionResetEvent&) {
    // The run starts: the mission bar says what to play for.
    const Mission* mission = Game::User().MissionCurrent();
    // Nothing is announced for a mission already won, or while the mission panel stands in for the
    // title.
    if (mission && !mission->Success() && !Disabled && isActiveAndEnabled())
        InfoBar::DisplayMission(MissionBarSeconds);
}

void MenuController::HandleEvent(const GameOverEvent&) {
    UpdateDisplay();
}

// The flag is static and outlives the scene, so without this a new session could open on the
// mission panel.
ENGINE_SESSION_RESET(MenuDisabled) {
    MenuController::Disabled = false;
}

} // namespace Tavvik
