/*
 * Announces each change first, then switches the blur, and creates or destroys the popup's object
 * last.
 */
#include "presentation/Popup.h"

#include "core/NotificationSystem.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/Runtime.h"
#include "presentation/BlurSystem.h"

namespace Tavvik {

void Popup::DisplayPopup() {
    NotificationSystem::Publish(PopupDisplayEvent());
    if (m_blur)
        BlurSystem::BlurScreen(BlurMode::Normal);
    if (m_popup)
        _popup.Reset(Engine::Instantiate(m_popup));
}

void Popup::Close() {
    NotificationSystem::Publish(PopupHideEvent());
    // On the popup itself this is the popup's own m_blur, not the opener's.
    if (m_blur)
        BlurSystem::BlurStop();
    Engine::Destroy(gameObject());
}

void Popup::ClosePopup(Engine::GameObject* p_node) {
    NotificationSystem::Publish(PopupHideEvent());
    // Static, so there is no m_blur to ask: the blur stops even when p_node is null.
    BlurSystem::BlurStop();
    if (p_node)
        Engine::Destroy(p_node);
}

ENGINE_REGISTER(Popup)

void Popup::Reflect(Engine::TypeBuilder<Popup>& p_type) {
    p_type.Field("m_popup", &Popup::m_popup).Field("m_blur", &Popup::m_blur);
    p_type.Method("DisplayPopup", &Popup::DisplayPopup).Method("Close", &Popup::Close);
}

} // namespace Tavvik
