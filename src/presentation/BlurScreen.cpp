/*
 * Routes a static on/off call to the blur component of the instance that last awoke; with no
 * instance or no blur assigned, the call does nothing.
 */
#include "presentation/BlurScreen.h"

namespace Tavvik {

ENGINE_REGISTER(BlurScreen)

void BlurScreen::Reflect(Engine::TypeBuilder<BlurScreen>& t) {
    t.Field("m_blur", &BlurScreen::m_blur);
}

void BlurScreen::Awake() {
    _instance.Reset(this);
}

void BlurScreen::OnDestroy() {
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

void BlurScreen::Activate(bool p_activate) {
    BlurScreen* self = Instance();
    if (!self)
        return;
    if (Engine::Component* blur = self->m_blur.Get())
        blur->SetEnabled(p_activate);
}

} // namespace Tavvik
