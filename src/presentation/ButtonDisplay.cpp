/*
 * Keeps the enabled flag and redraws the animator and the background from it, at the start and on
 * each switch.
 */
#include "presentation/ButtonDisplay.h"

#include "core/UISystem.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Image.h"

namespace Tavvik {

void ButtonDisplay::Start() {
    _animator.Reset(GetComponent<Engine::Animator>());
    UpdateDisplay();
}

void ButtonDisplay::SetEnable(bool p_enable) {
    _enabled = p_enable;
    UpdateDisplay();
}

// Until Start has run the animator reference is empty, so an early SetEnable reaches only the
// background; Start repeats the update to bring the animator in line.
void ButtonDisplay::UpdateDisplay() {
    if (Engine::Animator* animator = _animator.Get())
        animator->SetBool("Disable", !_enabled);
    Engine::Image* background = m_background.Get();
    if (!background)
        return;
    if (UISettings* settings = UISystem::Settings())
        background->sprite = settings->ButtonSprite(_enabled, m_large);
}

void ButtonDisplay::Reflect(Engine::TypeBuilder<ButtonDisplay>& p_type) {
    p_type.Field("m_background", &ButtonDisplay::m_background)
        .Field("m_large", &ButtonDisplay::m_large);
}

ENGINE_REGISTER(ButtonDisplay)

} // namespace Tavvik
