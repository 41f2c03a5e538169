/*
 * Copies the user's best score into the linked text once, on start, and does nothing when no text
 * is linked.
 */
#include "run/BestScoreDisplay.h"

#include <string>

#include "core/Game.h"
#include "platform/ui/Text.h"

namespace Tavvik {

void BestScoreDisplay::Start() {
    if (Engine::Text* text = m_text.Get())
        text->text = std::to_string(Game::User().m_bestScore);
}

ENGINE_REGISTER(BestScoreDisplay)

void BestScoreDisplay::Reflect(Engine::TypeBuilder<BestScoreDisplay>& p_type) {
    p_type.Field("m_text", &BestScoreDisplay::m_text);
}

} // namespace Tavvik
