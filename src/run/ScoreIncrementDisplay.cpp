#include "run/ScoreIncrementDisplay.h"

#include "platform/render/TextMesh.h"

namespace Tavvik {

void ScoreIncrementDisplay::SetText(const std::string& p_text) {
    if (Engine::TextMesh* mesh = m_textMesh.Get())
        mesh->text = p_text;
}

ENGINE_REGISTER(ScoreIncrementDisplay)

} // namespace Tavvik
