#pragma once
// The "double your reward" button of the mission and gift popups: a video watched to the end pays
// the last mission or gift reward a second time, once per button. The popup then replays its
// reward sequence and hides the offer.
#include <cstdint>

#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Text;
}

namespace Tavvik {

enum class DoubleRewardType : std::int32_t { Gift = 0, Mission = 1 };

class DoubleReward : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_label;
    DoubleRewardType m_type = DoubleRewardType::Gift;

    void UpdateDisplay();
    // The button: asks for a video with this button as the sender.
    void Watch();
    // This button has paid its reward.
    bool paid() const { return _paid; }

    void HandleEvent(const GameOverEvent& p_event);
    void HandleEvent(const VideoAdCompleteEvent& p_event);

    void Awake() override;
    void Start() override;

    static void Reflect(Engine::TypeBuilder<DoubleReward>& p_type);

private:
    bool _paid = false;
};

} // namespace Tavvik

ENGINE_REGISTER_ENUM(Tavvik::DoubleRewardType, {"Gift", Tavvik::DoubleRewardType::Gift},
                     {"Mission", Tavvik::DoubleRewardType::Mission})
