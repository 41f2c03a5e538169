/*
 * Turns the first touch by a live flock bird into a pickup: the effect, if one is set, appears at
 * the coin's place, a CollectEvent goes out and the coin's object is destroyed.
 */
#include "run/Collectable.h"

#include "core/NotificationSystem.h"
#include "platform/data/Instantiate.h"
#include "platform/physics/Collider2D.h"
#include "platform/runtime/Runtime.h"
#include "run/Bird.h"
#include "run/GameplayController.h"

namespace Tavvik {

void Collectable::Awake() {
    _transform = transform();
}

void Collectable::OnEnable() {
    _collected = false;
}

void Collectable::OnTriggerEnter2D(Engine::Collider2D& p_other) {
    // Two flock birds reaching the coin in the same step take it once.
    if (_collected)
        return;
    Bird* bird = p_other.GetComponent<Bird>();
    if (!bird || bird->IsGone() || !GameplayController::BirdContains(bird))
        return;
    // Set before the event goes out, so a further contact finds the coin taken even while its
    // object still exists.
    _collected = true;
    if (m_particle)
        Engine::Instantiate(m_particle, _transform->position(), 0.f);
    NotificationSystem::Publish(CollectEvent());
    Engine::Destroy(gameObject());
}

void Collectable::Reflect(Engine::TypeBuilder<Collectable>& t) {
    t.Field("m_particle", &Collectable::m_particle);
}

ENGINE_REGISTER(Collectable)

} // namespace Tavvik
