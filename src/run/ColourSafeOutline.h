#pragma once
// Colour-safe play: rings an obstacle or a coin with flat colour so that it stands out from the
// sky whatever colours the player tells apart. The ring is dark on a bright sky and light on a dark
// one, picked every frame from the sky's colour at the object's height, because black and white
// keep their brightness for every kind of colour vision. Coins wear a double ring (the inner one
// in the opposite shade), obstacles a single one, so the two read apart from each other too.
// While the setting is off nothing is drawn and nothing is touched.
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class ColourSafeOutline : public Engine::Component {
public:
    bool m_coin = false;   // a double ring instead of a single one
    float m_width = 0.07f; // world units of one ring

    // Below this relative luminance the sky counts as dark and the ring is light: at 0.18 black
    // and white stand equally far (about 4.6:1) from the sky.
    static constexpr float DarkSky = 0.18f;
    static Engine::Color RingFor(Engine::Color p_sky);
    // The sky behind a height of the world, as the main camera frames it; white without a sky.
    static Engine::Color SkyBehind(float p_worldY);

    void LateUpdate() override;
    void OnDisable() override;

    static void Reflect(Engine::TypeBuilder<ColourSafeOutline>& t);

private:
    void Apply(bool p_on);
    bool _applied = false;
};

} // namespace Tavvik
