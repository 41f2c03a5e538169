/*
 * Pushes the blink switch and the page look into the animator each time the component is enabled
 * or switched; without an animator the switch is still kept in _enable.
 */
#include "presentation/ButtonBlink.h"

#include "platform/animation/Animator.h"

namespace Tavvik {

void ButtonBlink::OnEnable() {
    Apply();
}

void ButtonBlink::SetEnable(bool p_enable) {
    _enable = p_enable;
    Apply();
}

void ButtonBlink::Apply() {
    if (auto* animator = GetComponent<Engine::Animator>()) {
        animator->SetBool("Facebook", m_isFacebook);
        animator->SetBool("Blink", _enable);
    }
}

ENGINE_REGISTER(ButtonBlink)

void ButtonBlink::Reflect(Engine::TypeBuilder<ButtonBlink>& p_type) {
    p_type.Field("m_isFacebook", &ButtonBlink::m_isFacebook);
}

} // namespace Tavvik
