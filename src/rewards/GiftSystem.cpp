/*
 * Keeps the gift's timer, reward and claim as static functions over the saved user data, so they
 * work without a live instance. Claim reads the reward, moves the timestamp on, pays, raises the
 * counter and saves. UnlockPromoteSkin does need the instance, because the delayed Unlock runs as
 * a coroutine on it.
 */
#include "rewards/GiftSystem.h"

#include <algorithm>

#include "core/Game.h"
#include "core/LanguageManager.h"
#include "core/NotificationSystem.h"
#include "core/SceneSystem.h"
#include "core/SkinSetting.h"
#include "core/Utils.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SessionReset.h"
#include "presentation/OpenUrl.h"

namespace Tavvik {

void GiftSystem::Reflect(Engine::TypeBuilder<GiftSystem>&) {}

ENGINE_REGISTER(GiftSystem)

void GiftSystem::Awake() {
    if (!_instance)
        _instance.Reset(this);
}

void GiftSystem::OnDestroy() {
    // A second copy that was never registered must not clear the live one when it goes.
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

int GiftSystem::RemainingTime() {
    // 64-bit: a broken timestamp must not wrap the difference around.
    long long left = static_cast<long long>(Game::User().m_nextGiftTimestamp) - Utils::Timestamp();
    // Clamped before the cast, so a far-off timestamp ends at the limits of int and keeps its
    // sign.
    return static_cast<int>(std::clamp<long long>(left, INT32_MIN, INT32_MAX));
}

int GiftSystem::NextReward() {
    const UserData& user = Game::User();
    if (user.m_giftCounter == 0 && user.m_missionCount == 0)
        return FirstReward;
    // The table starts over after 50 gifts: a counter of 59 gives index 9, whose 3 pays 300 coins.
    const int index = Utils::ModPositive(user.m_giftCounter, static_cast<int>(giftReward.size()));
    return giftReward[static_cast<size_t>(index)] * 100;
}

int GiftSystem::Claim() {
    if (RemainingTime() > 0) {
        // Nothing was paid, so there is nothing a double offer could double.
        _lastReward = 0;
        return 0;
    }
    UserData& user = Game::User();
    // Read before the counter goes up, because NextReward picks its table entry by that counter.
    const int reward = NextReward();
    user.m_nextGiftTimestamp = Utils::Timestamp() + Timer;
    user.AddCurrency(reward);
    UserData::AddSaturating(user.m_giftCounter, 1);
    _lastReward = reward;
    ++_claimCount;
    // A crash after the claim must not hand the same gift out again.
    Game::SaveUser();
    return reward;
}

std::string GiftSystem::CountdownText(int p_seconds) {
    if (p_seconds <= 0)
        return LanguageManager::GetStringForKey("gift.ready");
    std::string text = LanguageManager::GetStringForKey("gift.next");
    const std::string time = Utils::FormatTime(p_seconds);
    // The search goes on behind the inserted time, so text just put in is not scanned again and
    // the loop ends.
    for (size_t at = text.find("[T]"); at != std::string::npos;
         at = text.find("[T]", at + time.size()))
        text.replace(at, 3, time);
    return text;
}

void GiftSystem::UnlockPromoteSkin(const SkinSetting* p_setting) {
    if (!p_setting)
        return;
    OpenUrl::OpenInBrowser(p_setting->m_urlAndroid);
    const UserData& user = Game::User();
    // The link opens for an owned skin too; only the unlock is skipped.
    if (std::find(user.m_skins.begin(), user.m_skins.end(), p_setting->m_id) != user.m_skins.end())
        return;
    GiftSystem* self = Instance();
    if (!self) {
        Engine::Log::Error("no gift system in the scene: the skin " + p_setting->m_name +
                           " cannot be unlocked");
        return;
    }
    self->StartCoroutine(self->Unlock(p_setting->m_id));
}

Engine::Routine GiftSystem::Unlock(int p_id) {
    co_await Engine::WaitForSeconds{0.5f};
    // Checked again because the skin may have become owned during the wait.
    if (SkinSetting::IsOwned(p_id))
        co_return;
    UserData& user = Game::User();
    // A skin already waiting for its popup is not queued a second time.
    auto& queue = user.m_animationSkinUnlocked;
    if (std::find(queue.begin(), queue.end(), p_id) == queue.end())
        queue.push_back(p_id);
    NotificationSystem::Publish(NewSkinEvent(SkinUnlockType::Promotion, p_id));
    SceneSystem::Load("SceneGame");
}

ENGINE_SESSION_RESET_OF(GiftSystem) {
    _lastReward = 0;
    _claimCount = 0;
}

} // namespace Tavvik
