#include "presentation/ButtonKey.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/SessionReset.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyboardFocus.h"

namespace Tavvik {

void ButtonKey::Awake() {
    _key = Engine::KeyCodeFromName(m_key);
    if (_key == Engine::KeyCode::None && !m_key.empty())
        Engine::Log::Warning("ButtonKey on \"" + gameObject()->name + "\": no key named \"" +
                             m_key + "\"");
}

void ButtonKey::Update() {
    if (_key == Engine::KeyCode::None || !Engine::Input::GetKeyDown(_key))
        return;
    // Typing in a field, or Enter on the framed button, is not a shortcut.
    if (Engine::KeyboardFocus::TakesKey(_key))
        return;
    if (auto* button = GetComponent<Engine::Button>(); button && button->IsInteractable()) {
        _usedKey = _key;
        _usedFrame = Engine::Time::frameCount;
        button->Click();
    }
}

bool ButtonKey::UsedThisFrame(Engine::KeyCode p_key) {
    return _usedKey == p_key && _usedFrame == Engine::Time::frameCount;
}

ENGINE_REGISTER(ButtonKey)

void ButtonKey::Reflect(Engine::TypeBuilder<ButtonKey>& p_type) {
    p_type.Field("m_key", &ButtonKey::m_key);
}

// Frames count from 0 again in a new session: no key was used on any of them yet.
ENGINE_SESSION_RESET_OF(ButtonKey) {
    _usedKey = Engine::KeyCode::None;
    _usedFrame = -1;
}

} // namespace Tavvik
