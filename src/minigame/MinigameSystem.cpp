/*
 * Runs a minigame from the entry fee to the result. Start checks the content, turns away a player
 * who cannot enter, then charges the fee, picks the level and fills the sea. TriggerDive lets the
 * hook fall; the hook reports back with a catch event and later an end event, which leads to
 * JudgeReward and from there to the retry panel or the result popup. A retry passes through Reset,
 * which arms the hook again with the birds that are left. The flags _triggered, _catch and
 * _retryUsed keep each of these steps from happening twice.
 */
#include "minigame/MinigameSystem.h"

#include <algorithm>
#include <string>

#include "core/Game.h"
#include "core/GameData.h"
#include "core/MinigameDifficulty.h"
#include "core/NotificationSystem.h"
#include "core/RandomSkin.h"
#include "core/SceneSystem.h"
#include "core/SkinSetting.h"
#include "core/UISystem.h"
#include "minigame/AbsMinigameSkin.h"
#include "platform/animation/Animator.h"
#include "platform/data/Instantiate.h"
#include "platform/math/Random.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SessionReset.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/AudioSystem.h"
#include "presentation/BlurSystem.h"
#include "presentation/ButtonDisplay.h"
#include "rewards/AdSystem.h"
#include "run/FollowTarget.h"
#include "skins/SkinSelection.h"
#include "skins/SkinSettingDisplay.h"

namespace Tavvik {

namespace {

void Show(const Engine::Ref<Engine::GameObject>& p_object, bool p_shown) {
    // Objects not set in the scene are passed over, so callers need no test of their own.
    if (Engine::GameObject* object = p_object.Get())
        object->SetActive(p_shown);
}

// An effect that stays with what it marks.
void Follow(const Engine::TemplateRef& p_effect, Engine::GameObject* p_target) {
    if (!p_effect || !p_target)
        return;
    Engine::GameObject* effect =
        Engine::Instantiate(p_effect, p_target->transform()->position(), 0.f);
    FollowTarget* follow = effect->GetComponent<FollowTarget>();
    if (!follow)
        follow = effect->AddComponent<FollowTarget>();
    follow->SetTarget(p_target);
}

// Skins returns a reference, so the empty list has to outlive the call.
const std::vector<Engine::Ref<AbsMinigameSkin>>& NoSkins() {
    static const std::vector<Engine::Ref<AbsMinigameSkin>> none;
    return none;
}

} // namespace

// ---- what others ask ----------------------------------------------------------------------------

bool MinigameSystem::SkinAvailable() {
    for (const SkinSetting& skin : Game::Data().m_skins)
        if (skin.m_availability == Availability::MiniGame && !skin.IsOwned())
            return true;
    return false;
}

bool MinigameSystem::Affordable() {
    return SkinAvailable() && Game::User().m_currency >= Price;
}

const std::vector<Engine::Ref<AbsMinigameSkin>>& MinigameSystem::Skins() {
    MinigameSystem* self = Instance();
    return self ? self->_skins : NoSkins();
}

bool MinigameSystem::Triggered() {
    MinigameSystem* self = Instance();
    return self && self->_triggered;
}

bool MinigameSystem::FreeRetry() {
    MinigameSystem* self = Instance();
    return self && self->_freeRetry;
}

int MinigameSystem::Level(int p_minigameCount, int p_adaptive, int p_levels) {
    // Counts 0 and 1 give levels 0 and 1, whatever the adaptive level is.
    if (p_minigameCount <= 0)
        return 0;
    if (p_minigameCount == 1)
        return 1;
    // With 7 levels and an adaptive level of 5, a count of 2 gives 2 and a count of 9 gives 5.
    // With 3 levels the clamp lowers 5 to 2. The clamp needs p_levels to be at least 3, or its
    // lower bound would exceed its upper one; CheckContent makes sure of that.
    return std::min(p_minigameCount, std::clamp(p_adaptive, LevelMin, p_levels - 1));
}

bool MinigameSystem::RetryShown() const {
    // The active state of the panel is the only record that a retry is on offer. Hiding the panel
    // therefore also switches off the countdown and the retry buttons.
    Engine::GameObject* retry = m_retry.Get();
    return retry && retry->activeSelf();
}

// ---- a minigame ---------------------------------------------------------------------------------

void MinigameSystem::CheckContent(const std::vector<MinigameDifficulty>& p_levels) const {
    // The settings are fetched here just to name the table in the error; the levels to check come
    // in as the argument.
    const UISettings* settings = UISystem::Settings();
    const std::string table =
        "assets/" + (settings && !settings->name.empty() ? settings->name : "UISettings") + ".json";
    // Level 2 must exist: it is where the adaptive level starts.
    if (p_levels.size() < 3)
        throw Engine::ContentError(table, "/m_minigameDifficulties",
                                   "expected at least 3 minigame levels, got " +
                                       std::to_string(p_levels.size()));
    // FillSlots reads one value for each anchor by index, so a shorter row would be read past its
    // end. Extra values are allowed and ignored.
    for (size_t level = 0; level < p_levels.size(); ++level)
        if (p_levels[level].m_values.size() < m_minigameSkinRoot.size())
            throw Engine::ContentError(
                table, "/m_minigameDifficulties/" + std::to_string(level) + "/m_values",
                "expected a value for each of the " + std::to_string(m_minigameSkinRoot.size()) +
                    " slot anchors of the minigame, got " +
                    std::to_string(p_levels[level].m_values.size()));
    const std::string scene = Engine::Runtime::Exists() ? Engine::Runtime::Get().sceneName() : "";
    const std::string file =
        "scenes/" + (scene.empty() ? std::string("SceneMinigame") : scene) + ".json";
    // FillSlots uses each anchor without a null test and relies on this check.
    for (size_t i = 0; i < m_minigameSkinRoot.size(); ++i)
        if (!m_minigameSkinRoot[i])
            throw Engine::ContentError(file,
                                       "MinigameSystem/m_minigameSkinRoot/" + std::to_string(i),
                                       "expected a slot anchor");
    // Catching the prize reaches for the prize bird: the scene must have a place for it.
    if (!m_minigameNewSkinRoot)
        throw Engine::ContentError(file, "MinigameSystem/m_minigameNewSkinRoot",
                                   "expected the anchor of the prize bird");
}

void MinigameSystem::Start() {
    static const std::vector<MinigameDifficulty> noLevels;
    const UISettings* settings = UISystem::Settings();
    const std::vector<MinigameDifficulty>& levels =
        settings ? settings->m_minigameDifficulties : noLevels;
    // Runs before the fee is taken, so a broken set-up throws without costing the player coins.
    CheckContent(levels);

    UserData& user = Game::User();
    if (!Affordable()) {
        // Reached without the fee or with nothing left to win (a developer shortcut, a command
        // line): nothing is charged and the player goes back to the game.
        _refused = true;
        // Too few coins is the reason given first, even when nothing is left to win either.
        Engine::Log::Message(user.m_currency < Price
                                 ? "The minigame needs " + std::to_string(Price) +
                                       " coins: back to the game."
                                 : "Every minigame skin is owned: back to the game.");
        Show(m_menu, false);
        SceneSystem::Load("SceneGame");
        return;
    }

    // A refused scene returns before this line, so it never becomes the instance: Skins stays
    // empty and Triggered stays false for it.
    _instance.Reset(this);
    NotificationSystem::Subscribe(this);
    Engine::Application::keepScreenOn = true;
    AudioSystem::EnableMixer(false);
    AudioSystem::PlayMusic("MusicMinigame");

    _skins.clear();
    Skip = false;
    if (Engine::Animator* animator = m_animatorButton.Get())
        animator->SetBool("Blink", true);
    if (Engine::Text* price = m_retryPrice.Get())
        price->text = std::to_string(Price);

    // Affordable has confirmed at least 500 coins, so the balance cannot fall below zero.
    user.m_currency -= Price;

    // The count is read before it is raised below: the first minigame sees 0 and plays level 0,
    // the second sees 1 and plays level 1.
    _difficulty =
        Level(user.m_minigameCount, user.m_minigameDifficulty, static_cast<int>(levels.size()));
    // Level never returns more than the last index of the table, so this access stays in range.
    FillSlots(levels[static_cast<size_t>(_difficulty)]);

    _displayDelay = DisplayDelay;
    user.m_minigameCount += 1;
    // The display delay has just been set, so this shows the button disabled until Update has
    // counted the delay down.
    RefreshHookButton();

    // Published last, when the birds, the level and the new balance are all in place for the
    // listeners.
    NotificationSystem::Publish(MinigameStartEvent(_difficulty));
    NotificationSystem::Publish(CurrencyUpdateEvent());
}

void MinigameSystem::FillSlots(const MinigameDifficulty& p_level) {
    // Walking backwards keeps the anchors still to come at their own index when one is erased, so
    // they go on matching m_values. If slot 3 goes, slot 4 moves down, but it is already done. The
    // birds therefore enter _skins from the last anchor to the first, and the hook prefers the
    // earlier entry when two are in reach.
    for (size_t i = m_minigameSkinRoot.size(); i-- > 0;) {
        Engine::Transform* anchor = m_minigameSkinRoot[i].Get();
        if (p_level.m_values[i] == MinigameSlotValue::None) {
            m_minigameSkinRoot.erase(m_minigameSkinRoot.begin() + static_cast<long>(i));
            // An empty slot loses its anchor object too, not just its place in the list.
            Engine::Destroy(anchor->gameObject());
            continue;
        }
        Engine::GameObject* bird = Engine::Instantiate(_minigameSkinLayout, anchor);
        if (auto* skin = bird->GetComponent<AbsMinigameSkin>()) {
            _skins.emplace_back(skin);
            skin->SetSetting(RandomSkin::GetRandom(false, true));
        }
    }
    // The prize is kept out of _skins, so the catch points cannot take it and a retry neither
    // slows nor removes it.
    Engine::GameObject* prize =
        Engine::Instantiate(_minigameNewSkinLayout, m_minigameNewSkinRoot.Get());
    if (auto* skin = prize->GetComponent<AbsMinigameSkin>()) {
        _minigameNewSkin.Reset(skin);
        // Remembered here because the catch event for the prize carries no bird to read the skin
        // from.
        _newSkin = RandomSkin::GetRandom(true, true);
        skin->SetSetting(_newSkin);
    }
}

void MinigameSystem::TriggerDive() {
    // A tap is ignored in a refused scene, during a drop and in the first second after a start or
    // a reset.
    if (_refused || _triggered || _displayDelay > 0.f)
        return;
    // Set before the refresh and the event: the refresh disables the button because of it, and the
    // hook's Update moves the bait only while it is true.
    _triggered = true;
    RefreshHookButton();
    NotificationSystem::Publish(MinigameTriggerEvent());
}

void MinigameSystem::RefreshHookButton() {
    const GameData& data = Game::Data();
    if (Engine::Image* icon = m_hookIcon.Get()) {
        auto sprite = _freeRetry ? data.m_iconMinigameFreeRetry : data.m_iconMinigame;
        // Without a sprite in the game data the icon keeps the one it has.
        if (sprite)
            icon->sprite = sprite;
    }
    if (ButtonDisplay* button = m_hookButtonDisplay.Get())
        button->SetEnable(_displayDelay <= 0.f && !_triggered);
}

void MinigameSystem::HandleEvent(const MinigameCatchSkinEvent& p_event) {
    if (!p_event.m_skin) {
        // The bait reached the bottom: the prize is won.
        _skinCatched = _newSkin;
        if (AbsMinigameSkin* prize = _minigameNewSkin.Get())
            prize->Catch(nullptr);
        if (Engine::Transform* anchor = m_minigameNewSkinRoot.Get())
            Follow(m_feedbackMinigame, anchor->gameObject());
        return;
    }
    // The skin is stored now and judged when the end event arrives half a second later.
    _skinCatched = p_event.m_skin->m_setting;
    // Marks the bird as caught, which is how Reset knows to remove it before a retry.
    p_event.m_skin->Catch(nullptr);
    Follow(m_feedbackMinigame, p_event.m_skin->gameObject());
}

void MinigameSystem::HandleEvent(const MinigameEndEvent&) {
    if (!_skinCatched) {
        // With no caught skin to judge, the hook is simply armed again. The birds keep their
        // speed, and the free retry look stays as it was.
        Reset(_freeRetry);
        return;
    }
    // Only the first end event after a catch is judged; Reset clears the flag for the next drop.
    if (_catch)
        return;
    _catch = true;
    JudgeReward();
}

void MinigameSystem::JudgeReward() {
    UserData& user = Game::User();
    const bool freeRetry = SkinSetting::IsOwned(FreeRetrySkin);
    const bool video = AdSystem::IsReadyAdVideo();
    // One way to retry is enough. With 200 coins, no video ready and skin 2002 not owned there is
    // none, and the result follows directly.
    const bool retryPossible = freeRetry || video || user.m_currency >= Price;
    // A skin not owned yet is a win and needs no retry. After one retry the next catch counts,
    // whatever it is.
    if (!retryPossible || !_skinCatched->IsOwned() || _retryUsed) {
        ShowResult();
        return;
    }
    user.m_minigameFailCount += 1;
    ShowRetry(video, freeRetry);
}

void MinigameSystem::ShowRetry(bool p_video, bool p_freeRetry) {
    // Opening the panel restarts the countdown, blurs the screen and announces the video offer, so
    // it is done once; the buttons below are refreshed on every call.
    if (!RetryShown()) {
        _retryTimer = RetryTime;
        AudioSystem::EnableMixer(true);
        BlurSystem::BlurScreen(BlurMode::Normal);
        Show(m_retry, true);
        Show(m_menu, false);
        // The offer is announced only when the video button can be seen, which a free retry
        // prevents.
        if (p_video && !p_freeRetry)
            NotificationSystem::Publish(DisplayAdEvent(AdType::HookRetry, 0));
    }
    Show(m_retryFree, p_freeRetry);
    Show(m_retryButtons, !p_freeRetry);
    if (ButtonDisplay* pay = m_retryButtonDisplay.Get())
        pay->SetEnable(Game::User().m_currency >= Price);
    if (ButtonDisplay* ad = m_retryAdButtonDisplay.Get())
        ad->SetEnable(p_video);
    WriteCounter();
}

void MinigameSystem::WriteCounter() {
    // The fraction is cut off and one added, so the digits count started seconds: 8.4 shows 9 and
    // 0.3 shows 1.
    if (Engine::Text* counter = m_retryCounter.Get())
        counter->text = std::to_string(static_cast<int>(_retryTimer) + 1);
}

void MinigameSystem::Update() {
    if (_refused)
        return;
    const float dt = Engine::Time::deltaTime;
    // The countdown stands still while a retry video plays.
    if (RetryShown() && _retryTimer > 0.f && !AdSystem::IsWatching()) {
        _retryTimer -= dt;
        // Running out of time has the same effect as closing the panel by hand. The panel is
        // hidden then, so this block does not run on the next frame.
        if (_retryTimer <= 0.f)
            CloseRetry();
        WriteCounter();
    }
    if (_displayDelay > 0.f) {
        _displayDelay -= dt;
        // The delay passes zero once, so the button is refreshed on that frame and not on every
        // later one.
        if (_displayDelay <= 0.f)
            RefreshHookButton();
    }
}

// ---- retries ------------------------------------------------------------------------------------

void MinigameSystem::RetryFree() {
    if (!RetryShown() || !SkinSetting::IsOwned(FreeRetrySkin))
        return;
    _retryUsed = true;
    // Reset comes before the event because the hook reads FreeRetry to choose its image. It also
    // hides the panel, so a second press finds RetryShown false and does nothing.
    Reset(true);
    NotificationSystem::Publish(MinigameRetryEvent("RetryFree", _difficulty));
}

void MinigameSystem::RetryPay() {
    UserData& user = Game::User();
    // The balance is tested again here, so the payment does not depend on the state of the button.
    if (!RetryShown() || user.m_currency < Price)
        return;
    _retryUsed = true;
    user.m_currency -= Price;
    Reset(false);
    NotificationSystem::Publish(CurrencyUpdateEvent());
    NotificationSystem::Publish(MinigameRetryEvent("RetryPay", _difficulty));
}

void MinigameSystem::RetryAd() {
    if (!RetryShown())
        return;
    // Nothing is reset yet: the retry is granted only by the completion event. Until then the
    // panel stays open and Update holds the countdown while the video plays.
    AdSystem::DisplayAdVideo(this);
}

void MinigameSystem::HandleEvent(const VideoAdCompleteEvent& p_event) {
    // Only a finished video that this object asked for counts, and only while the panel is still
    // open.
    if (p_event.m_sender != this || !p_event.m_complete || !RetryShown())
        return;
    _retryUsed = true;
    Reset(false);
    NotificationSystem::Publish(WatchAdEvent(AdType::HookRetry, 0));
    NotificationSystem::Publish(MinigameRetryEvent("RetryAd", _difficulty));
}

void MinigameSystem::CloseRetry() {
    if (!RetryShown())
        return;
    // ShowRetry switched the mixer on when the panel opened, so it is switched off again on the
    // way out.
    AudioSystem::EnableMixer(false);
    Show(m_retry, false);
    ShowResult();
}

void MinigameSystem::Reset(bool p_freeRetry) {
    // The hook button waits its full second again after each reset.
    _displayDelay = DisplayDelay;
    BlurSystem::BlurStop();
    _freeRetry = p_freeRetry;
    Show(m_menu, true);
    if (Engine::GameObject* popup = _popup.Get()) {
        Engine::Destroy(popup);
        _popup.Reset(nullptr);
    }
    if (_skinCatched) {
        // Backwards, so that erasing an entry does not skip the next one. Birds already gone are
        // dropped from the list, the caught one is destroyed and the others are slowed: 6 birds
        // with 1 caught leave 5.
        for (size_t i = _skins.size(); i-- > 0;) {
            AbsMinigameSkin* skin = _skins[i].Get();
            if (!skin) {
                _skins.erase(_skins.begin() + static_cast<long>(i));
            } else if (skin->m_catched) {
                Engine::Destroy(skin->gameObject());
                _skins.erase(_skins.begin() + static_cast<long>(i));
            } else {
                skin->Reset();
            }
        }
    }
    // Cleared only after the loop above, which runs on the condition that something was caught.
    _skinCatched = nullptr;
    _triggered = false;
    _catch = false;
    AudioSystem::EnableMixer(false);
    Show(m_retry, false);
    // Must follow the changes to _freeRetry, _triggered and _displayDelay, since the icon and the
    // button state are worked out from them.
    RefreshHookButton();
}

// ---- the result ---------------------------------------------------------------------------------

void MinigameSystem::ShowResult() {
    Show(m_menu, false);
    // While a popup is open, a second call must not grant the skin or change the level again.
    if (_popup)
        return;
    Engine::Application::keepScreenOn = false;
    AudioSystem::PlaySFX("SkinUnlock");
    BlurSystem::BlurScreen(BlurMode::Normal);
    NotificationSystem::Publish(PopupDisplayEvent());
    if (m_popupNewSkin) {
        // Shown before the skin is granted, so the card still marks a win as new.
        Engine::GameObject* popup = Engine::Instantiate(m_popupNewSkin);
        _popup.Reset(popup);
        if (auto* selection = popup->GetComponentInChildren<SkinSelection>(true))
            selection->SetSetting(_skinCatched);
        if (auto* display = popup->GetComponentInChildren<SkinSettingDisplay>(true))
            display->SetSetting(_skinCatched);
    }
    UserData& user = Game::User();
    // Decides between a win and a loss, so it has to come before the skin is added to the player's
    // list.
    if (_skinCatched && !_skinCatched->IsOwned()) {
        // A win after a retry leaves the level alone, and a win without one raises it only when
        // the random draw is above 33. The clamp keeps the stored level between 2 and 6: 6 stays
        // 6, and a stored 0 becomes 2.
        if (!_retryUsed && Engine::Random::Range(0, 100) > 33)
            user.m_minigameDifficulty =
                std::clamp(user.m_minigameDifficulty + 1, LevelMin, LevelMax);
        const int id = _skinCatched->m_id;
        user.m_newSkin = id;
        // The list of owned skins must not hold an id twice.
        if (std::find(user.m_skins.begin(), user.m_skins.end(), id) == user.m_skins.end())
            user.m_skins.push_back(id);
        // Published after the id is stored, so listeners find the skin among the player's skins.
        NotificationSystem::Publish(NewSkinEvent(SkinUnlockType::Minigame, id));
        NotificationSystem::Publish(MinigameSuccessEvent(_difficulty));
    } else {
        // Catching an owned skin costs one level, but not below 2, with or without a retry.
        user.m_minigameDifficulty = std::clamp(user.m_minigameDifficulty - 1, LevelMin, LevelMax);
    }
}

void MinigameSystem::OnDestroy() {
    // A refused scene is not the instance, so its end must not clear the reference or the screen
    // setting of a running minigame.
    if (_instance.Get() == this) {
        _instance.Reset(nullptr);
        Engine::Application::keepScreenOn = false;
    }
}

void MinigameSystem::Reflect(Engine::TypeBuilder<MinigameSystem>& p_type) {
    // CheckContent quotes the names of the two anchor fields in its errors, so renaming one means
    // changing it there as well.
    p_type.Field("m_animatorButton", &MinigameSystem::m_animatorButton)
        .Field("m_retryAdButtonDisplay", &MinigameSystem::m_retryAdButtonDisplay)
        .Field("m_retryButtonDisplay", &MinigameSystem::m_retryButtonDisplay)
        .Field("m_menu", &MinigameSystem::m_menu)
        .Field("m_retry", &MinigameSystem::m_retry)
        .Field("m_popupNewSkin", &MinigameSystem::m_popupNewSkin)
        .Field("m_retryFree", &MinigameSystem::m_retryFree)
        .Field("m_retryButtons", &MinigameSystem::m_retryButtons)
        .Field("m_retryCounter", &MinigameSystem::m_retryCounter)
        .Field("m_retryPrice", &MinigameSystem::m_retryPrice)
        .Field("m_hookIcon", &MinigameSystem::m_hookIcon)
        .Field("m_hookButtonDisplay", &MinigameSystem::m_hookButtonDisplay)
        .Field("m_minigameSkinRoot", &MinigameSystem::m_minigameSkinRoot)
        .Field("m_minigameNewSkinRoot", &MinigameSystem::m_minigameNewSkinRoot)
        .Field("m_feedbackMinigame", &MinigameSystem::m_feedbackMinigame);
    // These are the button actions. Each checks for itself whether it applies and returns without
    // effect if not.
    p_type.Method("TriggerDive", &MinigameSystem::TriggerDive)
        .Method("RetryFree", &MinigameSystem::RetryFree)
        .Method("RetryPay", &MinigameSystem::RetryPay)
        .Method("RetryAd", &MinigameSystem::RetryAd)
        .Method("CloseRetry", &MinigameSystem::CloseRetry);
}

ENGINE_REGISTER(MinigameSystem)

ENGINE_SESSION_RESET(MinigameSkip) {
    // Skip is static and outlives the scene, so destroying the component does not clear it.
    MinigameSystem::Skip = false;
}

} // namespace Tavvik
