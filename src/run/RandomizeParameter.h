#pragma once
// Makes every spawn of a template look a little different: a random sprite of a list, a random
// size and a random turn, drawn on the first frame after each enable.
#include <memory>
#include <vector>

#include "platform/data/Data.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class RandomizeParameter : public Engine::Component {
public:
    Engine::Ref<Engine::SpriteRenderer> m_spriteDrawer;
    std::vector<std::shared_ptr<Engine::Sprite>> m_sprites;
    float m_scaleMin = 1.f, m_scaleMax = 1.f;
    // Kept with the settings; the turn is drawn on every spawn either way.
    bool m_randomizeRotation = false;

    void OnEnable() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<RandomizeParameter>& t);

private:
    bool _init = false; // a draw is due
};

} // namespace Tavvik
