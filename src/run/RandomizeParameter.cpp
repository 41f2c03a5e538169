/*
 * OnEnable only marks a draw as due, and the next Update carries it out once, so an object that is
 * switched off and on again gets a new look.
 */
#include "run/RandomizeParameter.h"

#include "platform/math/Random.h"

namespace Tavvik {

ENGINE_REGISTER(RandomizeParameter)

void RandomizeParameter::Reflect(Engine::TypeBuilder<RandomizeParameter>& t) {
    t.Field("m_spriteDrawer", &RandomizeParameter::m_spriteDrawer)
        .Field("m_sprites", &RandomizeParameter::m_sprites)
        .Field("m_scaleMin", &RandomizeParameter::m_scaleMin)
        .Field("m_scaleMax", &RandomizeParameter::m_scaleMax)
        .Field("m_randomizeRotation", &RandomizeParameter::m_randomizeRotation);
}

void RandomizeParameter::OnEnable() {
    _init = true;
}

void RandomizeParameter::Update() {
    using Engine::Random;
    if (!_init)
        return;
    _init = false;
    if (!m_sprites.empty()) {
        // Three sprites give an index from 0 to 2.
        const auto& sprite =
            m_sprites[static_cast<size_t>(Random::Range(0, static_cast<int>(m_sprites.size())))];
        if (m_spriteDrawer)
            m_spriteDrawer->sprite = sprite;
    }
    // One factor serves all axes, which keeps the proportions. It replaces the scale the object
    // had.
    float s = Random::Range(m_scaleMin, m_scaleMax);
    transform()->SetLocalScale({s, s, s});
    // Whole degrees, replacing a rotation given at spawn.
    transform()->SetRotation(static_cast<float>(Random::Range(0, 360)));
}

} // namespace Tavvik
