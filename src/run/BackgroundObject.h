#pragma once
// Drops scenery far ahead of the flock now and then: every interval (drawn once) one new copy of
// each template, each at its own distance ahead. The copies end themselves.
#include <vector>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class BackgroundObject : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> m_player;
    std::vector<Engine::TemplateRef> m_objects;
    float m_cooldownMin = 5.f;
    float m_cooldownMax = 10.f;

    float cooldown() const { return _cooldown; }

    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<BackgroundObject>& t);

    static constexpr float AheadMin = 10.f, AheadSpread = 10.f;

private:
    float _cooldown = 0.f;
    float _cooldownCurrent = 0.f;
};

} // namespace Tavvik
