#pragma once
// Starts an object's animation at a random point, on every spawn, so that copies of one template
// (a row of flapping hawks) do not move in step.
#include <cstdint>

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class OffsetStartAnimation : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> m_animator;   // optional: taken from the object when missing
    Engine::Ref<Engine::Animation> m_animation; // optional: taken from the object when missing
    std::int32_t m_layer = 0;                   // the state machine's layer

    // Plays from p_offset (0 to 1) of the way through.
    void SetOffset(float p_offset);
    void Randomize();
    float offset() const { return _offset; }

    void OnEnable() override;
    void Start() override;

    static void Reflect(Engine::TypeBuilder<OffsetStartAnimation>& t);

private:
    float _offset = 0.f;
};

} // namespace Tavvik
