/*
 * Runs the skin collection: a pager with one page for each catalogue entry, and shared panels that
 * describe the open page. Start fills the counter and finds the page of the selected skin, and the
 * first Update with pages calls Build. From then on Update follows the pager: a new page goes
 * through ChangePage, which fills the nearby cards, and ShowCurrent, which sets the panels. _index
 * is both page number and catalogue index, so pages must stay in catalogue order. The button
 * methods act on the skin at _index.
 */
#include "skins/Collection.h"

#include <algorithm>

#include "core/Game.h"
#include "core/GameData.h"
#include "core/LanguageManager.h"
#include "core/NotificationSystem.h"
#include "core/SceneSystem.h"
#include "core/SkinSetting.h"
#include "core/Utils.h"
#include "platform/data/Instantiate.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/AudioSystem.h"
#include "presentation/ButtonDisplay.h"
#include "rewards/GiftSystem.h"
#include "skins/SkinSettingDisplay.h"

namespace Tavvik {

namespace {

const std::vector<SkinSetting>& Catalogue() {
    return Game::Data().m_skins;
}

void Show(const Engine::Ref<Engine::GameObject>& p_object, bool p_shown) {
    if (Engine::GameObject* object = p_object.Get())
        object->SetActive(p_shown);
}

} // namespace

void Collection::Reflect(Engine::TypeBuilder<Collection>& p_type) {
    p_type.Field("m_layoutCell", &Collection::m_layoutCell)
        .Field("m_root", &Collection::m_root)
        .Field("m_counter", &Collection::m_counter)
        .Field("m_icon", &Collection::m_icon)
        .Field("m_screenshotBackground", &Collection::m_screenshotBackground)
        .Field("m_pageScroller", &Collection::m_pageScroller)
        .Field("m_display", &Collection::m_display)
        .Field("m_play", &Collection::m_play)
        .Field("m_locked", &Collection::m_locked)
        .Field("m_lockedFacebook", &Collection::m_lockedFacebook)
        .Field("m_lockedGame", &Collection::m_lockedGame)
        .Field("m_lockedPayCurrency", &Collection::m_lockedPayCurrency)
        .Field("m_buttonPayCurrency", &Collection::m_buttonPayCurrency)
        .Field("m_lockedGameIcon", &Collection::m_lockedGameIcon)
        .Field("m_lockedCurrencyPrice", &Collection::m_lockedCurrencyPrice)
        .Field("m_new", &Collection::m_new)
        .Field("m_description", &Collection::m_description)
        .Field("m_progressionSlider", &Collection::m_progressionSlider)
        .Field("m_progressionText", &Collection::m_progressionText)
        .Field("m_alert", &Collection::m_alert);
    p_type.Method("SelectSkin", &Collection::SelectSkin)
        .Method("SelectRandom", &Collection::SelectRandom)
        .Method("Unlock", &Collection::Unlock)
        .Method("PayCurrency", &Collection::PayCurrency);
}

ENGINE_REGISTER(Collection)

const SkinSetting* Collection::Current() const {
    const auto& skins = Catalogue();
    // Covers an empty catalogue too: no skin is open then, and ShowCurrent leaves the panels
    // untouched.
    if (_index < 0 || _index >= static_cast<int>(skins.size()))
        return nullptr;
    return &skins[static_cast<size_t>(_index)];
}

SkinSettingDisplay* Collection::Card(int p_index) const {
    Engine::RectTransform* root = m_root.Get();
    if (!root)
        return nullptr;
    int page = 0;
    // The pages that count are those the pager lays out: live ones, in order.
    for (Engine::Transform* child : root->transform()->children()) {
        Engine::GameObject* object = child->gameObject();
        // Build queues the old children for destruction and asks for cards in the same call, so
        // they may still be listed here. Counting them would shift every index.
        if (object->isDestroyQueued())
            continue;
        // The count rises for each live page, with or without a card on it, so a page lacking one
        // gives null instead of its neighbour's card.
        if (page++ == p_index)
            return object->GetComponentInChildren<SkinSettingDisplay>(true);
    }
    return nullptr;
}

void Collection::Start() {
    NotificationSystem::Subscribe(this);
    const auto& skins = Catalogue();
    const UserData& user = Game::User();
    if (Engine::Text* counter = m_counter.Get()) {
        int owned = 0;
        for (const SkinSetting& skin : skins)
            owned += skin.IsOwnedBy(user) ? 1 : 0;
        counter->text = std::to_string(owned) + "/" + std::to_string(skins.size());
    }
    const GameData& data = Game::Data();
    if (Engine::Image* icon = m_icon.Get(); icon && data.m_iconCollection)
        icon->sprite = data.m_iconCollection;
    if (Engine::Image* background = m_screenshotBackground.Get();
        background && data.m_screenshotBackground)
        background->sprite = data.m_screenshotBackground;
    if (HasPages())
        NotificationSystem::Publish(DisplayCollectionEvent());
    _startPage = 0;
    if (const SkinSetting* selected = user.SkinSelected()) {
        // Compares addresses, not ids, so SkinSelected has to point into this same catalogue.
        // Without a match the screen opens on page 0.
        for (size_t i = 0; i < skins.size(); ++i)
            if (&skins[i] == selected)
                _startPage = static_cast<int>(i);
    }
    // Until this is set HandleEvent ignores events, so the alert is brought up to date directly on
    // the next line.
    _started = true;
    RefreshAlert();
}

void Collection::Update() {
    // Without pages the component only keeps its counter, images and alert; nothing is built or
    // followed.
    if (!HasPages())
        return;
    if (!_init) {
        Build();
        return;
    }
    // The pager decides which page is open. Comparing it with _index catches a change however it
    // came about, and ChangePage makes the two equal again, so each move is handled once.
    if (Engine::ScrollRect* pager = m_pageScroller.Get(); pager && pager->currentPage() != _index)
        ChangePage(pager->currentPage());
}

void Collection::OnEnable() {
    // Does nothing before Build. Later it runs the open page through ChangePage again, so the
    // panels show the player's data as it stands when the screen comes back.
    if (_init)
        if (Engine::ScrollRect* pager = m_pageScroller.Get())
            ChangePage(pager->currentPage());
}

void Collection::Build() {
    Engine::Transform* root = m_root->transform();
    // From the last child to the first, so the indices still to visit hold even if a child leaves
    // the list at once.
    for (int i = root->childCount() - 1; i >= 0; --i)
        Engine::Destroy(root->GetChild(i)->gameObject());
    const auto& skins = Catalogue();
    for (size_t i = 0; i < skins.size(); ++i) {
        Engine::GameObject* page = Engine::Instantiate(m_layoutCell, root);
        if (!page)
            continue;
        if (auto* rect = page->GetComponent<Engine::RectTransform>())
            rect->anchoredPosition = {0.f, 0.f};
        page->transform()->SetLocalPosition({0.f, 0.f, 0.f});
    }
    _init = true;
    // Set before ChangePage, which treats _index as the page being left; here the old and the new
    // page are the same.
    _index = _startPage;
    if (Engine::ScrollRect* pager = m_pageScroller.Get()) {
        // The pages have just been created, so they are laid out before the pager is sent to one
        // of them.
        pager->LayoutPages();
        pager->GoToPage(_startPage, true);
    }
    ChangePage(_startPage);
}

void Collection::ChangePage(int p_page) {
    AudioSystem::PlaySFX("UIScrollStep");
    // Brings back the card that ShowCurrent hid on the page being left. It needs the old _index,
    // so it must come before the assignment below.
    if (SkinSettingDisplay* previous = Card(_index))
        previous->Hide(false);
    // The cards near the page being opened are filled; those far away wait until the player
    // comes near them. Around the new page, so a screen opened far down the list has its
    // neighbours drawn.
    const auto& skins = Catalogue();
    // The window is cut at both ends of the catalogue: on page 0 the loop skips the negative
    // indices. Cards outside it keep what they had.
    for (int i = p_page - FillBefore; i <= p_page + FillAfter; ++i) {
        if (i < 0 || i >= static_cast<int>(skins.size()))
            continue;
        if (SkinSettingDisplay* card = Card(i))
            card->SetSetting(&skins[static_cast<size_t>(i)]);
    }
    // ShowCurrent finds its skin and card through _index, so this comes first.
    _index = p_page;
    ShowCurrent();
}

void Collection::ShowCurrent() {
    const SkinSetting* skin = Current();
    if (!skin)
        return;
    const UserData& user = Game::User();
    if (SkinSettingDisplay* display = m_display.Get()) {
        display->gameObject()->SetActive(true);
        // The shared display takes the place of the page's own card, which is hidden so that the
        // skin isn't shown twice. Without a display the card stays visible.
        if (SkinSettingDisplay* card = Card(_index))
            card->Hide(true);
        display->SetSetting(skin);
    }
    Show(m_new, skin->m_id == user.m_newSkin);
    const bool owned = skin->IsOwnedBy(user);
    const Availability availability = skin->m_availability;
    const bool special = availability == Availability::Special;
    Show(m_locked, !owned && special);
    // A skin paid for and waiting for its popup cannot be paid for a second time.
    ShowLockPanels(skin, !owned);
    Show(m_play, owned);
    if (Engine::Slider* slider = m_progressionSlider.Get())
        slider->gameObject()->SetActive(!owned && special);

    // Written to the text even when it stays empty, so the description of the previous page never
    // lingers.
    std::string description;
    // These two skins explain their bonus whether owned or not, so they are tested before
    // ownership. Any other owned skin has no description.
    if (skin->m_id == static_cast<int>(SpecialSkin::DoubleCurrency)) {
        description = LanguageManager::GetStringForKey("info.doublecurrency");
    } else if (skin->m_id == static_cast<int>(SpecialSkin::DoubleMinigame)) {
        description = LanguageManager::GetStringForKey("info.doubleminigame");
    } else if (!owned) {
        const int progress = skin->SpecialSkinProgression(user);
        const int goal = skin->SpecialSkinGoal();
        if (Engine::Slider* slider = m_progressionSlider.Get()) {
            const float share =
                goal != 0 ? static_cast<float>(progress) / static_cast<float>(goal) : 0.f;
            // The bar never drops below a tenth: 1 out of 50 would be 0.02 but shows as 0.1, while
            // the text beside it is made from the real numbers. A goal of 0 counts as no progress
            // instead of dividing by zero.
            slider->SetValue(std::max(0.1f, share));
        }
        if (Engine::Text* text = m_progressionText.Get())
            text->text = Utils::FormatNumber(progress) + "/" + Utils::FormatNumber(goal);
        switch (availability) {
        case Availability::Special:
            description = skin->Hint();
            break;
        case Availability::Facebook:
            description = LanguageManager::GetStringForKey("info.facebook");
            break;
        case Availability::PromotedGame:
            description = LanguageManager::GetStringForKey("info.downloadgame");
            break;
        case Availability::RateGame:
            description = LanguageManager::GetStringForKey("info.rateus");
            break;
        default:
            break;
        }
    }
    if (Engine::Text* text = m_description.Get())
        text->text = description;
    if (!skin->m_icon.empty())
        if (Engine::Image* icon = m_lockedGameIcon.Get())
            if (auto sprite = Engine::Sprite::Find(skin->m_icon))
                icon->sprite = sprite;
}

void Collection::RefreshAlert() {
    // Any id from 0 up means a skin is waiting to be seen; OnDestroy writes -1 to clear it.
    Show(m_alert, Game::User().m_newSkin >= 0);
}

void Collection::HandleEvent(const DisplayCollectionEvent&) {
    if (_started)
        RefreshAlert();
}

void Collection::OnDestroy() {
    // Only a started screen with pages counts as having shown the new skin; the others leave the
    // alert alone.
    if (!HasPages() || !_started)
        return;
    // The screen has been seen: the alert goes until the next skin is won in the minigame.
    Game::User().m_newSkin = -1;
    // Comes after the reset, so handlers that read m_newSkin find it cleared.
    NotificationSystem::Publish(DisplayCollectionEvent());
}

void Collection::SelectSkin() {
    const SkinSetting* skin = Current();
    UserData& user = Game::User();
    // A locked skin leaves the earlier choice as it was, yet the event is still sent and the game
    // scene still loads.
    if (skin && skin->IsOwnedBy(user)) {
        // Cleared together with the new choice, because SelectRandom may have set it before.
        user.m_randomSelection = false;
        user.m_skinSelected = skin->m_id;
    }
    NotificationSystem::Publish(SkinSelectionEvent());
    SceneSystem::Load("SceneGame");
}

void Collection::SelectRandom() {
    // m_skinSelected isn't touched, so the last skin picked by hand stays stored.
    Game::User().m_randomSelection = true;
    NotificationSystem::Publish(SkinSelectionEvent());
    SceneSystem::Load("SceneGame");
}

void Collection::Unlock() {
    GiftSystem::UnlockPromoteSkin(Current());
}

void Collection::PayCurrency() {
    BuyWithCurrency(Current());
}

} // namespace Tavvik
