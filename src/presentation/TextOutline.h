#pragma once
// A dark rim around a text drawn in the world, so that it reads over a light sky and a dark one
// alike: copies of the text in the rim's colour, a little off in eight directions, drawn just
// behind it. They follow the text's words, size and fading.
#include <vector>

#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Engine {
class TextMesh;
} // namespace Engine

namespace Tavvik {

class TextOutline : public Engine::Component {
public:
    Engine::Ref<Engine::TextMesh> m_text;
    Engine::Color m_color{0.1f, 0.07f, 0.2f, 0.9f};
    float m_width = 0.035f; // world units

    void LateUpdate() override;

    static void Reflect(Engine::TypeBuilder<TextOutline>& t);

private:
    std::vector<Engine::Ref<Engine::TextMesh>> _rim;
};

} // namespace Tavvik
