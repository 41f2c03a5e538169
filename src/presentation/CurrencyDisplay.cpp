/*
 * Writes the balance into the text at the start and again on each balance event, reading it from
 * the user data and not from the event.
 */
#include "presentation/CurrencyDisplay.h"

#include "core/Game.h"
#include "core/NotificationSystem.h"
#include "core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Text.h"

namespace Tavvik {

void CurrencyDisplay::Start() {
    if (!m_disableInit)
        UpdateDisplay();
    // Subscribes even when the first fill is skipped, so the next balance event replaces the text
    // the owner put there.
    NotificationSystem::Subscribe(this);
}

void CurrencyDisplay::UpdateDisplay() {
    if (Engine::Text* text = m_text.Get())
        text->text = Utils::FormatNumber(Game::User().m_currency);
}

void CurrencyDisplay::HandleEvent(const CurrencyUpdateEvent&) {
    UpdateDisplay();
    if (Engine::Animator* animator = m_animator.Get())
        animator->Play("ScoreUp", -1, 0.f);
}

ENGINE_REGISTER(CurrencyDisplay)

void CurrencyDisplay::Reflect(Engine::TypeBuilder<CurrencyDisplay>& p_type) {
    p_type.Field("m_animator", &CurrencyDisplay::m_animator)
        .Field("m_text", &CurrencyDisplay::m_text)
        .Field("m_disableInit", &CurrencyDisplay::m_disableInit);
}

} // namespace Tavvik
