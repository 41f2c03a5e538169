/*
 * Polls from a repeating timer that Start sets going, rather than every frame, and releases the
 * object to its pool.
 */
#include "run/DestroyOnDistance.h"

#include "platform/data/ObjectPool.h"
#include "run/GameplayController.h"

namespace Tavvik {

ENGINE_REGISTER(DestroyOnDistance)

void DestroyOnDistance::Reflect(Engine::TypeBuilder<DestroyOnDistance>& t) {
    t.Method("Check", &DestroyOnDistance::Check);
}

void DestroyOnDistance::Start() {
    InvokeRepeating(&DestroyOnDistance::Check, 1.f, 1.f);
}

void DestroyOnDistance::Check() {
    if (!gameObject()->activeInHierarchy())
        return; // waiting in the pool
    // An object at x 4 with the player at 20 gives -16 and is released; one ahead gives a positive
    // difference and stays.
    if (transform()->position().x - GameplayController::PlayerPosition().x < -BehindDistance)
        Engine::ObjectPool::Release(gameObject());
}

} // namespace Tavvik
