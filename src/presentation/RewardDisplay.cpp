/*
 * Writes a reward into its label, doubled for owners of the doubling skin; it changes the text and
 * grants no coins.
 */
#include "presentation/RewardDisplay.h"

#include <cstdint>

#include "core/SkinSetting.h"
#include "core/UserData.h"
#include "platform/ui/Text.h"

namespace Tavvik {

void RewardDisplay::SetReward(int p_reward) {
    Engine::Text* label = m_reward.Get();
    if (!label)
        return;
    // 64 bits wide, since doubling an int above 1,073,741,823 would overflow.
    std::int64_t shown = p_reward;
    if (SkinSetting::IsOwned(UserData::DoubleCurrencySkin))
        shown *= 2;
    label->text = std::to_string(shown);
}

ENGINE_REGISTER(RewardDisplay)

void RewardDisplay::Reflect(Engine::TypeBuilder<RewardDisplay>& p_type) {
    p_type.Field("m_reward", &RewardDisplay::m_reward);
}

} // namespace Tavvik
