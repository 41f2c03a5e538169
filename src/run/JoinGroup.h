#pragma once
// The joining sensor of a free bird: a flock bird that touches it on screen brings the free bird
// into the flock. Flock birds lose this sensor at the launch, so they never offer themselves.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class Bird;

class JoinGroup : public Engine::Component {
public:
    Engine::Ref<Bird> m_bird; // the free bird this sensor belongs to

    bool Joined() const { return _group; }

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter2D(Engine::Collider2D& p_other) override;

    static void Reflect(Engine::TypeBuilder<JoinGroup>& t);

private:
    // A joined bird's sensor has nothing more to do: it leaves the physics world until the bird is
    // spawned anew, so a big flock does not carry a sensor contact between every pair of
    // neighbours.
    void SetSensing(bool p_on);

    bool _group = false;
};

} // namespace Tavvik
