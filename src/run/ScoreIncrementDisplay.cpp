/*
 * Puts the text it is given on a world-space label, and does nothing when no label is set.
 */
#include "run/ScoreIncrementDisplay.h"

#include "platform/render/TextMesh.h"

namespace Tavvik {

void ScoreIncrementDisplay::SetText(const std::string& p_text) {
    if (Engine::TextMesh* mesh = m_textMesh.Get())
        mesh->text = p_text;
}

ENGINE_REGISTER(ScoreIncrementDisplay)

void ScoreIncrementDisplay::Reflect(Engine::TypeBuilder<ScoreIncrementDisplay>& p_type) {
    p_type.Field("m_textMesh", &ScoreIncrementDisplay::m_textMesh);
}

} // namespace Tavvik
