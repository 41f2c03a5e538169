#pragma once
// The label over a bird that has just joined the flock ("x4"), drawn in the world.
#include <string>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class TextMesh;
}

namespace Tavvik {

class ScoreIncrementDisplay : public Engine::Component {
public:
    Engine::Ref<Engine::TextMesh> m_textMesh;

    void SetText(const std::string& p_text);

    static void Reflect(Engine::TypeBuilder<ScoreIncrementDisplay>& p_type);
};

} // namespace Tavvik
