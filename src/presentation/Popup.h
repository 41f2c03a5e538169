#pragma once
// Opens and closes popups. On an opener (a button), DisplayPopup announces the popup, blurs the
// screen behind it and makes a copy of the popup's template; on the popup itself, Close announces
// that it goes, stops the blur and removes the popup's object.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class Popup : public Engine::Component {
public:
    Engine::TemplateRef m_popup;
    bool m_blur = true;

    // The copy made by the last DisplayPopup, while it lives.
    Engine::GameObject* popup() const { return _popup.Get(); }

    void DisplayPopup();
    void Close();
    // Closes any popup by one of its objects: always stops the blur.
    static void ClosePopup(Engine::GameObject* p_node);

    static void Reflect(Engine::TypeBuilder<Popup>& p_type);

private:
    Engine::Ref<Engine::GameObject> _popup;
};

} // namespace Tavvik
