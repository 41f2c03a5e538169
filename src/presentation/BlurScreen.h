#pragma once
// A switch for a plain blur effect on some camera, for screens that want one without the
// snapshot of the blur system. Nothing in the game uses it at the moment.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class BlurScreen : public Engine::Component {
public:
    // The blur effect to switch: an image effect component on a camera.
    Engine::Ref<Engine::Component> m_blur;

    static BlurScreen* Instance() { return _instance.Get(); }
    static void Activate(bool p_activate);

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<BlurScreen>& t);

private:
    static inline Engine::Ref<BlurScreen> _instance;
};

} // namespace Tavvik
