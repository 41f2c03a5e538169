/*
 * Publishes a CloudThunderEvent when the flock's current leader enters the trigger; other
 * colliders, other birds and a leader already gone are ignored.
 */
#include "run/CloudThunder.h"

#include "core/NotificationSystem.h"
#include "platform/physics/Collider2D.h"
#include "run/Bird.h"
#include "run/GameplayController.h"

namespace Tavvik {

void CloudThunder::OnTriggerEnter2D(Engine::Collider2D& p_other) {
    Bird* bird = p_other.GetComponent<Bird>();
    if (bird && !bird->IsGone() && bird == GameplayController::BirdLeader())
        NotificationSystem::Publish(CloudThunderEvent());
}

void CloudThunder::Reflect(Engine::TypeBuilder<CloudThunder>&) {}

ENGINE_REGISTER(CloudThunder)

} // namespace Tavvik
