/*
 * Writes GiftSystem's countdown text into a label, once in Start and again on each Update, so it
 * turns to the ready text by itself at zero.
 */
#include "rewards/NextGiftTimer.h"

#include "platform/ui/Text.h"
#include "rewards/GiftSystem.h"

namespace Tavvik {

ENGINE_REGISTER(NextGiftTimer)

void NextGiftTimer::Reflect(Engine::TypeBuilder<NextGiftTimer>& p_type) {
    p_type.Field("m_text", &NextGiftTimer::m_text);
}

void NextGiftTimer::Start() {
    UpdateDisplay();
}

void NextGiftTimer::Update() {
    UpdateDisplay();
}

void NextGiftTimer::UpdateDisplay() {
    if (Engine::Text* text = m_text.Get())
        text->text = GiftSystem::CountdownText(GiftSystem::RemainingTime());
}

} // namespace Tavvik
