/*
 * Picks a button picture from two flags and lists the settings' fields for the engine's
 * reflection.
 */
#include "core/UISettings.h"

namespace Tavvik {

std::shared_ptr<Engine::Sprite> UISettings::ButtonSprite(bool p_enabled, bool p_large) const {
    // State is decided before size, so a disabled large button gets m_buttonLargeDisabled.
    if (p_enabled)
        return p_large ? m_buttonLarge : m_button;
    return p_large ? m_buttonLargeDisabled : m_buttonDisabled;
}

void UISettings::Reflect(Engine::TypeBuilder<UISettings>& p_type) {
    // Each key is written by hand, so a new member needs its own entry, and renaming a member
    // leaves its key unchanged.
    p_type.Field("m_button", &UISettings::m_button)
        .Field("m_buttonLarge", &UISettings::m_buttonLarge)
        .Field("m_buttonDisabled", &UISettings::m_buttonDisabled)
        .Field("m_buttonLargeDisabled", &UISettings::m_buttonLargeDisabled)
        .Field("m_shareSkin", &UISettings::m_shareSkin)
        .Field("m_colorRare", &UISettings::m_colorRare)
        .Field("m_gradientLegendary", &UISettings::m_gradientLegendary)
        .Field("m_gradientSpecial", &UISettings::m_gradientSpecial)
        .Field("m_minigameDifficulties", &UISettings::m_minigameDifficulties);
}

ENGINE_REGISTER(UISettings)

} // namespace Tavvik
