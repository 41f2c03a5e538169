#pragma once
// Hands an object that the flock has left behind back to its pool: once a second it checks
// whether it lies more than 15 units behind the flock's leader.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class DestroyOnDistance : public Engine::Component {
public:
    static constexpr float BehindDistance = 15.f;

    void Check();

    void Start() override;

    static void Reflect(Engine::TypeBuilder<DestroyOnDistance>& t);
};

} // namespace Tavvik
