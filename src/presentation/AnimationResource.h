#pragma once
// Gives a clip player a clip found by name when created: the clip becomes the default one, is
// added under its own name and plays at once when the player plays automatically.
#include <string>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animation;
}

namespace Tavvik {

class AnimationResource : public Engine::Component {
public:
    Engine::Ref<Engine::Animation> m_animation;
    std::string m_path;

    void Awake() override;

    static void Reflect(Engine::TypeBuilder<AnimationResource>& p_type);
};

} // namespace Tavvik
