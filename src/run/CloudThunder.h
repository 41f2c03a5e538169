#pragma once
// A thunder cloud: the flock's leader flying into it counts for the thunder missions.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class CloudThunder : public Engine::Component {
public:
    void OnTriggerEnter2D(Engine::Collider2D& p_other) override;

    static void Reflect(Engine::TypeBuilder<CloudThunder>& t);
};

} // namespace Tavvik
