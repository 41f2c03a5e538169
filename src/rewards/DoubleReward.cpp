/*
 * Asks for a video with itself as the sender and, when a completed result names it, adds the last
 * mission or gift reward to the balance. The paid flag guards both ends: Watch requests no further
 * video, and the handler ignores later results.
 */
#include "rewards/DoubleReward.h"

#include "core/Game.h"
#include "core/LanguageManager.h"
#include "core/NotificationSystem.h"
#include "missions/MissionSystem.h"
#include "platform/ui/Text.h"
#include "rewards/AdSystem.h"
#include "rewards/GiftSystem.h"

namespace Tavvik {

void DoubleReward::Awake() {
    NotificationSystem::Subscribe(this);
    UpdateDisplay();
}

void DoubleReward::Start() {
    UpdateDisplay();
}

void DoubleReward::HandleEvent(const GameOverEvent&) {
    UpdateDisplay();
}

void DoubleReward::UpdateDisplay() {
    if (Engine::Text* label = m_label.Get())
        label->SetText(LanguageManager::GetStringForKey("info.doublereward"));
}

void DoubleReward::Watch() {
    if (!_paid)
        AdSystem::DisplayAdVideo(this);
}

void DoubleReward::HandleEvent(const VideoAdCompleteEvent& p_event) {
    // Skipped, failed, another screen's video, or a reward already doubled: nothing more to pay.
    if (p_event.m_sender != this || !p_event.m_complete || _paid)
        return;
    const bool mission = m_type == DoubleRewardType::Mission;
    // Read when the video ends, not when the button was shown, so LastReward must still hold the
    // reward being doubled.
    const int amount = mission ? MissionSystem::LastReward() : GiftSystem::LastReward();
    const AdType type = mission ? AdType::DoubleRewardMission : AdType::DoubleRewardGift;
    // Set before the event goes out, so a receiver of WatchAdEvent that checks paid() already gets
    // true.
    _paid = true;
    Game::User().AddCurrency(amount);
    NotificationSystem::Publish(WatchAdEvent(type, amount));
}

void DoubleReward::Reflect(Engine::TypeBuilder<DoubleReward>& p_type) {
    p_type.Field("m_label", &DoubleReward::m_label).Field("m_type", &DoubleReward::m_type);
    p_type.Method("Watch", &DoubleReward::Watch);
}

ENGINE_REGISTER(DoubleReward)

} // namespace Tavvik
