/*
 * Chooses a skin once, in Start, and shows the panels that fit the way it is won; both buttons
 * then act on that stored choice. The choice takes a turn of a static counter, which outlives the
 * panel, so that successive panels alternate between two pools of skins. The link button goes on
 * in a coroutine that queues the skin, announces it and loads the game scene.
 */
#include "skins/Promote.h"

#include <algorithm>

#include "core/Game.h"
#include "core/GameData.h"
#include "core/NotificationSystem.h"
#include "core/SceneSystem.h"
#include "core/SkinSetting.h"
#include "core/Utils.h"
#include "platform/math/Random.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SessionReset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/ButtonDisplay.h"
#include "presentation/OpenUrl.h"
#include "skins/SkinSettingDisplay.h"

namespace Tavvik {

namespace {
void Show(const Engine::Ref<Engine::GameObject>& p_object, bool p_shown) {
    if (Engine::GameObject* object = p_object.Get())
        object->SetActive(p_shown);
}

// The kinds this panel's own buttons serve: links through Unlock, coins through PayCurrency.
bool LinkOrCoins(Availability p_availability) {
    return p_availability == Availability::Facebook ||
           p_availability == Availability::PromotedGame ||
           p_availability == Availability::RateGame || p_availability == Availability::PayCurrency;
}
} // namespace

bool Promote::HasPromoteSkin() {
    const UserData& user = Game::User();
    for (const SkinSetting& skin : Game::Data().m_skins)
        if (!skin.IsOwnedBy(user) && skin.m_availability != Availability::Special &&
            skin.m_rarity != Rarity::Common)
            return true;
    return false;
}

namespace {
// The two pools of the choice: the panel's own skins, and rare minigame skins.
void Pools(std::vector<const SkinSetting*>& p_links, std::vector<const SkinSetting*>& p_minigame) {
    const UserData& user = Game::User();
    for (const SkinSetting& skin : Game::Data().m_skins) {
        if (skin.IsOwnedBy(user))
            continue;
        // Rarity limits only the minigame pool; a link or coin skin enters at any rarity. The
        // pointers lead into the catalogue itself, so they hold only as long as its list of skins
        // is left unchanged.
        if (LinkOrCoins(skin.m_availability))
            p_links.push_back(&skin);
        else if (skin.m_availability == Availability::MiniGame && skin.m_rarity == Rarity::Rare)
            p_minigame.push_back(&skin);
    }
}
} // namespace

bool Promote::PromoteSkinAvailable() {
    std::vector<const SkinSetting*> links, minigame;
    Pools(links, minigame);
    return !links.empty() || !minigame.empty();
}

const SkinSetting* Promote::PromoteSkin() {
    std::vector<const SkinSetting*> links, minigame;
    Pools(links, minigame);
    // Without this return the loop below would never end. It also leaves the counter as it was, so
    // no turn is used up when there is nothing to promote.
    if (links.empty() && minigame.empty())
        return nullptr;
    // Even turns promote a minigame skin, odd turns one of the panel's own; an empty list passes.
    for (;;) {
        // An empty pool still uses its turn. With the counter at 0 and no rare minigame skin left,
        // turn 0 passes, turn 1 draws from the links, and the counter stands at 2 for the next
        // call.
        const bool even = _loopPromote % 2 == 0;
        ++_loopPromote;
        const std::vector<const SkinSetting*>& pool = even ? minigame : links;
        if (!pool.empty())
            return pool[static_cast<size_t>(
                Engine::Random::Range(0, static_cast<int>(pool.size())))];
    }
}

void Promote::Start() {
    _setting = PromoteSkin();
    const SkinSetting* skin = _setting;
    if (skin)
        if (SkinSettingDisplay* display = m_display.Get())
            display->SetSetting(skin);
    // MiniGame is only a filler for the case of no skin; the conditions below test the skin as
    // well, so it lights no panel.
    const Availability a = skin ? skin->m_availability : Availability::MiniGame;
    // A coin skin needs a price above 0 for the pay panel to show.
    const bool pay = skin && a == Availability::PayCurrency && skin->m_currencyPrice > 0;
    ShowLockPanels(skin, true);
    Show(m_lockedRootPay, pay);
    Show(m_infoDownloadGame, skin && a == Availability::PromotedGame);
    Show(m_infoRateGame, skin && a == Availability::RateGame);
    Show(m_infoFacebook, skin && a == Availability::Facebook);
    // These two go by id, not by availability, so they can show beside one of the panels above.
    Show(m_doubleMinigame, skin && skin->m_id == static_cast<int>(SpecialSkin::DoubleMinigame));
    Show(m_doubleCurrency, skin && skin->m_id == static_cast<int>(SpecialSkin::DoubleCurrency));
    if (!skin)
        return;
    // With no icon named, the image keeps the picture it has from the layout.
    if (Engine::Image* icon = m_iconGame.Get(); icon && !skin->m_icon.empty())
        icon->sprite = Engine::Sprite::Find(skin->m_icon);
}

void Promote::Unlock() {
    // A press does nothing when Start found no skin or the skin has been won since.
    if (!_setting || _setting->IsOwned())
        return;
    OpenUrl::OpenInBrowser(_setting->m_urlAndroid);
    StartCoroutine(UnlockLater(_setting->m_id));
}

Engine::Routine Promote::UnlockLater(int p_id) {
    co_await Engine::WaitForSeconds{UnlockDelay};
    // Tested again because the skin may have become owned during the wait.
    if (SkinSetting::IsOwned(p_id))
        co_return;
    // Queued before the scene is loaded, because the menu there looks for won skins as it starts.
    Queue(p_id);
    NotificationSystem::Publish(NewSkinEvent(SkinUnlockType::Promotion, p_id));
    SceneSystem::Load("SceneGame");
}

void Promote::PayCurrency() {
    BuyWithCurrency(_setting);
}

void Promote::Reflect(Engine::TypeBuilder<Promote>& p_type) {
    p_type.Field("m_display", &Promote::m_display)
        .Field("m_lockedFacebook", &Promote::m_lockedFacebook)
        .Field("m_lockedGame", &Promote::m_lockedGame)
        .Field("m_lockedRootPay", &Promote::m_lockedRootPay)
        .Field("m_lockedPayCurrency", &Promote::m_lockedPayCurrency)
        .Field("m_infoDownloadGame", &Promote::m_infoDownloadGame)
        .Field("m_infoRateGame", &Promote::m_infoRateGame)
        .Field("m_infoFacebook", &Promote::m_infoFacebook)
        .Field("m_buttonPayCurrency", &Promote::m_buttonPayCurrency)
        .Field("m_doubleMinigame", &Promote::m_doubleMinigame)
        .Field("m_doubleCurrency", &Promote::m_doubleCurrency)
        .Field("m_lockedCurrencyPrice", &Promote::m_lockedCurrencyPrice)
        .Field("m_iconGame", &Promote::m_iconGame);
    p_type.Method("Unlock", &Promote::Unlock).Method("PayCurrency", &Promote::PayCurrency);
}

ENGINE_REGISTER(Promote)

// The promotions of a new session start over at the first pass.
ENGINE_SESSION_RESET(PromoteLoop) {
    Promote::ResetLoop();
}

} // namespace Tavvik
