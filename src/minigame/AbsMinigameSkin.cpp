#include "minigame/AbsMinigameSkin.h"

#include "platform/runtime/GameObject.h"

namespace Tavvik {

Engine::Vector3 AbsMinigameSkin::Position() const {
    if (Engine::GameObject* object = m_transform.Get())
        return object->transform()->position();
    return transform()->position();
}

ENGINE_REGISTER(AbsMinigameSkin)

} // namespace Tavvik
