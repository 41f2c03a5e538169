#pragma once
// Makes a button blink for attention through its animator: the boolean "Blink" follows the
// switch, and "Facebook" picks the social page's look.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class ButtonBlink : public Engine::Component {
public:
    bool m_isFacebook = false;

    void SetEnable(bool p_enable);
    bool blinking() const { return _enable; }

    void OnEnable() override;

    static void Reflect(Engine::TypeBuilder<ButtonBlink>& p_type);

private:
    void Apply();
    bool _enable = true;
};

} // namespace Tavvik
