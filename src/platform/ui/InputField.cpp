/*
 * Edits one line of text from the keyboard. One static reference holds the field being edited, so
 * starting on a second field first ends the other and keeps its text. BeginEdit saves the old
 * value, Update applies the frame's keys and taps, and EndEdit keeps or restores the value. Show
 * carries the result to the text and the hint.
 */
#include "platform/ui/InputField.h"

#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/KeyboardFocus.h"

#include <SDL.h>

namespace Engine {

namespace {

// Counts UTF-8 characters by leaving out continuation bytes, whose top bits are 10: the bytes C3
// A9 count as one.
size_t Characters(const std::string& p_text) {
    size_t n = 0;
    for (unsigned char c : p_text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Bytes come off the end until a character's first byte has gone. For C3 A9 that takes two steps,
// so no half character is left behind.
void DropLastCharacter(std::string& p_text) {
    while (!p_text.empty()) {
        const auto c = static_cast<unsigned char>(p_text.back());
        p_text.pop_back();
        if ((c & 0xC0) != 0x80)
            break;
    }
}

bool Below(GameObject* p_object, GameObject* p_root) {
    for (Transform* t = p_object ? p_object->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == p_root)
            return true;
    return false;
}

} // namespace

InputField* InputField::Editing() {
    InputField* field = _editing.Get();
    return field && field->isActiveAndEnabled() ? field : nullptr;
}

void InputField::SetValue(const std::string& p_value) {
    _value = p_value;
    Show();
}

void InputField::Awake() {
    if (Button* button = GetComponent<Button>()) {
        // The listener holds a reference and looks the field up at each click, so a click after
        // the field has gone does nothing.
        Ref<InputField> self(this);
        button->AddListener([self] {
            if (InputField* field = self.Get())
                field->BeginEdit();
        });
    }
}

void InputField::Start() {
    Show();
}

void InputField::BeginEdit() {
    if (editing())
        return;
    // This must come before _editing changes, since EndEdit does nothing for a field that is not
    // the one being edited.
    if (InputField* other = Editing())
        other->EndEdit(true);
    _before = _value;
    _editing.Reset(this);
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StartTextInput(); // a phone shows its keyboard
    KeyboardFocus::MarkUsed();
    Show();
}

void InputField::EndEdit(bool p_keep) {
    if (!editing())
        return;
    // Editing is over before onEndEdit runs, so a handler finds the field idle.
    _editing.Reset(nullptr);
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
    if (!p_keep)
        _value = _before;
    Show();
    if (p_keep)
        InvokeAll(onEndEdit);
}

void InputField::OnDisable() {
    if (editing())
        EndEdit(true);
}

void InputField::Update() {
    if (!editing())
        return;
    // The frame that began the editing (Enter on the field, or its tap) types nothing yet.
    if (KeyboardFocus::UsedThisFrame())
        return;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        KeyboardFocus::MarkUsed();
        EndEdit(false);
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Tab)) {
        // The mark keeps KeyboardFocus::Update from also clicking the framed button with this same
        // Return.
        KeyboardFocus::MarkUsed();
        EndEdit(true);
        return;
    }
    // A tap anywhere else keeps what was typed.
    if (Input::GetMouseButtonDown(0) &&
        !Below(EventSystem::RaycastTarget(Input::mousePosition()), gameObject())) {
        EndEdit(true);
        return;
    }
    if (Input::GetKeyDown(KeyCode::Backspace) && !_value.empty())
        DropLastCharacter(_value);
    // The loop stops at the first character that does not fit instead of skipping it, so its
    // remaining bytes cannot slip in alone.
    for (unsigned char c : Input::inputString()) {
        // Control codes are dropped. The byte is unsigned, so the parts of longer characters, 0x80
        // and up, pass this test.
        if (c < 0x20 || c == 0x7F)
            continue;
        // A character's first byte opens room for it; its other bytes follow it in.
        if ((c & 0xC0) != 0x80 && Characters(_value) >= static_cast<size_t>(maxLength))
            break;
        _value += static_cast<char>(c);
    }
    Show(); // the caret blinks
}

void InputField::Show() {
    const bool typing = editing();
    if (Text* text = m_text.Get()) {
        // The caret blinks twice a second.
        const bool caret = typing && static_cast<long>(Time::unscaledTime * 2.0) % 2 == 0;
        // At 3.2 seconds the doubled time is 6, even, and the caret shows. At 3.6 it is 7, and a
        // space takes its place so that the string keeps its length.
        text->text = _value + (caret ? "|" : typing ? " " : "");
    }
    if (Text* hint = m_placeholder.Get())
        hint->gameObject()->SetActive(_value.empty() && !typing);
}

void InputField::Reflect(TypeBuilder<InputField>& t) {
    t.Field("m_text", &InputField::m_text)
        .Field("m_placeholder", &InputField::m_placeholder)
        .Field("maxLength", &InputField::maxLength)
        .Field("onEndEdit", &InputField::onEndEdit);
}

ENGINE_REGISTER(InputField)

} // namespace Engine
