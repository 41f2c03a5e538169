#pragma once
// Text in the world. One line is characterSize * fontSize / 10 world units high; the text is
// rasterised at the pixel density of the camera drawing it, so it stays sharp on any screen.
#include <memory>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/Renderer.h"

namespace Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class TextMesh : public Renderer {
public:
    std::string text;
    std::string font; // a font of the generated fonts folder; "" for the game's font
    int fontSize = 32;
    float characterSize = 0.1f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    Color color = Color::white();

    // The local size of the text in world units (0, 0 when empty).
    Vector2 size();

    void Draw(DrawList& p_list, const Camera& p_camera) override;
    static void Reflect(TypeBuilder<TextMesh>& t);

private:
    bool Refresh(float p_pixelsPerUnit);
    std::shared_ptr<Texture> _texture;
    std::string _builtText, _builtFont;
    int _builtPixels = 0;
    TextAlignment _builtAlignment = TextAlignment::Center;
    float _unitsPerPixel = 0.01f;
    float _pixelsPerUnit = Sprite::DefaultPixelsPerUnit; // of the last camera that drew it
};

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::TextAnchor, {"UpperLeft", Engine::TextAnchor::UpperLeft},
                     {"UpperCenter", Engine::TextAnchor::UpperCenter},
                     {"UpperRight", Engine::TextAnchor::UpperRight},
                     {"MiddleLeft", Engine::TextAnchor::MiddleLeft},
                     {"MiddleCenter", Engine::TextAnchor::MiddleCenter},
                     {"MiddleRight", Engine::TextAnchor::MiddleRight},
                     {"LowerLeft", Engine::TextAnchor::LowerLeft},
                     {"LowerCenter", Engine::TextAnchor::LowerCenter},
                     {"LowerRight", Engine::TextAnchor::LowerRight})
ENGINE_REGISTER_ENUM(Engine::TextAlignment, {"Left", Engine::TextAlignment::Left},
                     {"Center", Engine::TextAlignment::Center},
                     {"Right", Engine::TextAlignment::Right})
