/*
 * Finds a catchable bird's position and registers the base class for reflection.
 */
#include "minigame/AbsMinigameSkin.h"

#include "platform/runtime/GameObject.h"

namespace Tavvik {

Engine::Vector3 AbsMinigameSkin::Position() const {
    if (Engine::GameObject* object = m_transform.Get())
        return object->transform()->position();
    return transform()->position();
}

ENGINE_REGISTER(AbsMinigameSkin)

void AbsMinigameSkin::Reflect(Engine::TypeBuilder<AbsMinigameSkin>& p_type) {
    // Only the object reference is reflected; m_setting and m_catched are run-time state.
    p_type.Field("m_transform", &AbsMinigameSkin::m_transform);
}

} // namespace Tavvik
