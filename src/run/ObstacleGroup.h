#pragma once
// An obstacle made of slots that take random pieces: every spawn fills the first few slots (at
// least two when there are two) with pieces from the pool and empties the rest, so one template
// gives many layouts.
#include <vector>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class ObstacleGroup : public Engine::Component {
public:
    std::vector<Engine::TemplateRef> m_children;             // the pieces a slot can take
    std::vector<Engine::Ref<Engine::Transform>> m_positions; // the slots, child objects, in order

    void Awake() override;
    void OnEnable() override;

    static void Reflect(Engine::TypeBuilder<ObstacleGroup>& t);

private:
    Engine::Ref<Engine::Transform> _transform;
};

} // namespace Tavvik
