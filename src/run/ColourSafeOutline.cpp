#include "run/ColourSafeOutline.h"

#include <algorithm>
#include <cmath>

#include "core/Settings.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "run/BackgroundParallax.h"

namespace Tavvik {

using Engine::Color;

ENGINE_REGISTER(ColourSafeOutline)

namespace {

float LinearChannel(float p_value) {
    const float c = std::clamp(p_value, 0.f, 1.f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Relative luminance, as the accessibility guidelines measure contrast with it.
float RelativeLuminance(Color p_colour) {
    return 0.2126f * LinearChannel(p_colour.r) + 0.7152f * LinearChannel(p_colour.g) +
           0.0722f * LinearChannel(p_colour.b);
}

} // namespace

Color ColourSafeOutline::RingFor(Color p_sky) {
    return RelativeLuminance(p_sky) < DarkSky ? Color::white() : Color::black();
}

Color ColourSafeOutline::SkyBehind(float p_worldY) {
    const BackgroundParallax* sky = BackgroundParallax::Instance();
    if (!sky)
        return Color::white();
    // The sky's three colours run from the bottom of the view through its middle to its top.
    float t = 0.5f;
    if (const Engine::Camera* camera = Engine::Camera::main()) {
        const float size = camera->orthographicSize;
        if (size > 0.f)
            t = (p_worldY - camera->transform()->position().y + size) / (2.f * size);
    }
    t = std::clamp(t, 0.f, 1.f);
    return t < 0.5f ? Color::Lerp(sky->skyBot(), sky->skyMid(), t * 2.f)
                    : Color::Lerp(sky->skyMid(), sky->skyTop(), t * 2.f - 1.f);
}

void ColourSafeOutline::LateUpdate() {
    const bool on = Settings::Current().colourSafe;
    if (on || _applied)
        Apply(on);
}

void ColourSafeOutline::OnDisable() {
    if (_applied)
        Apply(false);
}

void ColourSafeOutline::Apply(bool p_on) {
    // Pieces come and go below the object (an obstacle group fills its slots anew at each spawn),
    // so the renderers are found every frame.
    std::vector<Engine::SpriteRenderer*> sprites =
        GetComponentsInChildren<Engine::SpriteRenderer>();
    if (!p_on) {
        for (Engine::SpriteRenderer* sprite : sprites)
            sprite->outlines.clear();
        _applied = false;
        return;
    }
    if (sprites.empty())
        return;
    // Every ring sits under all of the object's pictures, so parts that overlap keep their look.
    int order = sprites.front()->sortingOrder;
    for (const Engine::SpriteRenderer* sprite : sprites)
        order = std::min(order, sprite->sortingOrder);
    const Color ring = RingFor(SkyBehind(transform()->position().y));
    const Color inner = ring == Color::white() ? Color::black() : Color::white();
    for (Engine::SpriteRenderer* sprite : sprites) {
        sprite->outlines.clear();
        if (m_coin) {
            sprite->outlines.push_back({ring, 2.f * m_width});
            sprite->outlines.push_back({inner, m_width});
        } else {
            sprite->outlines.push_back({ring, m_width});
        }
        sprite->outlineSortingOrder = order - 1;
    }
    _applied = true;
}

void ColourSafeOutline::Reflect(Engine::TypeBuilder<ColourSafeOutline>& t) {
    t.Field("m_coin", &ColourSafeOutline::m_coin).Field("m_width", &ColourSafeOutline::m_width);
}

} // namespace Tavvik
