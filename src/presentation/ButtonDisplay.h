#pragma once
// The look of a button that can be switched off: its background takes the enabled or disabled
// sprite of the interface settings (normal or large), and its animator's "Disable" follows.
// A button is shown disabled until someone enables it.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animator;
class Image;
} // namespace Engine

namespace Tavvik {

class ButtonDisplay : public Engine::Component {
public:
    Engine::Ref<Engine::Image> m_background;
    bool m_large = false;

    void SetEnable(bool p_enable);
    bool isEnabled() const { return _enabled; }
    void UpdateDisplay();

    void Start() override;

    static void Reflect(Engine::TypeBuilder<ButtonDisplay>& p_type);

private:
    Engine::Ref<Engine::Animator> _animator;
    bool _enabled = false;
};

} // namespace Tavvik
