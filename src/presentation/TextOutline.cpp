/*
 * Builds eight child meshes around the text in the first LateUpdate that finds one, then copies
 * the text's properties onto them in every LateUpdate, so changes made earlier in the frame show
 * at once.
 */
#include "presentation/TextOutline.h"

#include "platform/render/TextMesh.h"
#include "platform/runtime/GameObject.h"

namespace Tavvik {

void TextOutline::LateUpdate() {
    Engine::TextMesh* text = m_text.Get();
    if (!text)
        return;
    if (_rim.empty()) {
        // The diagonals use 0.7, about 1/√2, so they lie as far out (0.99) as the straight
        // directions.
        static const float kDirections[8][2] = {{1, 0},        {-1, 0},       {0, 1},
                                                {0, -1},       {0.7f, 0.7f},  {-0.7f, 0.7f},
                                                {0.7f, -0.7f}, {-0.7f, -0.7f}};
        for (const auto& d : kDirections) {
            Engine::GameObject* copy = Engine::GameObject::Create("Rim", text->transform());
            copy->layer = text->gameObject()->layer;
            // Lowers the whole rim by 0.3 of the width: at 0.035 the right-hand copy sits at
            // (0.035, -0.0105). Offsets are set only here, so a later change of m_width does not
            // move them.
            copy->transform()->SetLocalPosition(
                {d[0] * m_width, d[1] * m_width - m_width * 0.3f, 0.f});
            _rim.emplace_back(copy->AddComponent<Engine::TextMesh>());
        }
    }
    for (const Engine::Ref<Engine::TextMesh>& ref : _rim) {
        Engine::TextMesh* rim = ref.Get();
        if (!rim)
            continue;
        rim->text = text->text;
        rim->font = text->font;
        rim->fontSize = text->fontSize;
        rim->characterSize = text->characterSize;
        rim->anchor = text->anchor;
        rim->alignment = text->alignment;
        rim->sortingOrder = text->sortingOrder - 1;
        Engine::Color color = m_color;
        // Alphas multiply, so both fade together: a rim of 0.9 on a text at 0.5 is drawn at 0.45.
        color.a *= text->color.a;
        rim->color = color;
    }
}

void TextOutline::Reflect(Engine::TypeBuilder<TextOutline>& t) {
    t.Field("m_text", &TextOutline::m_text)
        .Field("m_color", &TextOutline::m_color)
        .Field("m_width", &TextOutline::m_width);
}

ENGINE_REGISTER(TextOutline)

} // namespace Tavvik
