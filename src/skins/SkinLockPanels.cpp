/*
 * Switches a skin's lock panels and sells skins for coins, with both judged against the same
 * player record. A purchase puts the skin's id in the queue of unlocked skins, and while the id
 * stays there it also refuses a second purchase and keeps the buy button disabled.
 */
#include "skins/SkinLockPanels.h"

#include <algorithm>

#include "core/Events.h"
#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "core/SceneSystem.h"
#include "core/SkinSetting.h"
#include "core/UserData.h"
#include "core/Utils.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"
#include "presentation/ButtonDisplay.h"

namespace Tavvik {

namespace {
void Show(const Engine::Ref<Engine::GameObject>& p_object, bool p_shown) {
    if (Engine::GameObject* object = p_object.Get())
        object->SetActive(p_shown);
}
} // namespace

bool SkinLockPanels::IsPending(int p_id) {
    const auto& queue = Game::User().m_animationSkinUnlocked;
    return std::find(queue.begin(), queue.end(), p_id) != queue.end();
}

void SkinLockPanels::Queue(int p_id) {
    if (!IsPending(p_id))
        Game::User().m_animationSkinUnlocked.push_back(p_id);
}

bool SkinLockPanels::BuyWithCurrency(const SkinSetting* p_skin) {
    UserData& user = Game::User();
    if (!p_skin || p_skin->IsOwnedBy(user) || user.m_currency < p_skin->m_currencyPrice)
        return false;
    // Paid already, waiting for its popup: a second tap must not take the coins again.
    if (IsPending(p_skin->m_id))
        return false;
    // The queue entry and the coins both change before the events go out, so listeners and the
    // write that follows the purchase event see the finished purchase.
    Queue(p_skin->m_id);
    user.m_currency -= p_skin->m_currencyPrice;
    NotificationSystem::Publish(CurrencyUpdateEvent());
    // The app root writes the purchase at once.
    NotificationSystem::Publish(PurchaseCurrencyEvent());
    SceneSystem::Load("SceneGame");
    return true;
}

void SkinLockPanels::ShowLockPanels(const SkinSetting* p_skin, bool p_locked) {
    const bool locked = p_skin && p_locked;
    // Without a skin, locked is already false, so the value picked here just has to be one that no
    // panel below asks for. Testing locked first also keeps the price check from reading through a
    // null p_skin.
    const Availability a = p_skin ? p_skin->m_availability : Availability::MiniGame;
    Show(m_lockedFacebook, locked && a == Availability::Facebook);
    Show(m_lockedGame, locked && (a == Availability::PromotedGame || a == Availability::RateGame));
    Show(m_lockedPayCurrency,
         locked && a == Availability::PayCurrency && p_skin->m_currencyPrice > 0);
    if (!p_skin)
        return;
    if (ButtonDisplay* buy = m_buttonPayCurrency.Get())
        buy->SetEnable(Game::User().m_currency >= p_skin->m_currencyPrice &&
                       !IsPending(p_skin->m_id));
    if (a == Availability::PayCurrency)
        if (Engine::Text* price = m_lockedCurrencyPrice.Get())
            price->SetText(Utils::FormatNumber(p_skin->m_currencyPrice));
}

} // namespace Tavvik
