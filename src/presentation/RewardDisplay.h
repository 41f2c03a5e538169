#pragma once
// The amount of a reward on its label: twice the amount for a player who owns the skin that
// doubles every coin.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Text;
}

namespace Tavvik {

class RewardDisplay : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_reward;

    void SetReward(int p_reward);

    static void Reflect(Engine::TypeBuilder<RewardDisplay>& p_type);
};

} // namespace Tavvik
