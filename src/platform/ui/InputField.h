#pragma once
// A one-line text field: a tap (or Enter on its framed button) starts typing into it, Enter or a
// tap elsewhere keeps what was typed and calls onEndEdit, Escape puts the old text back.
// Backspace takes off the last character. While a field takes the keys, shortcuts and the play
// area leave them alone (KeyboardFocus::TakesKey). The field's Button starts the editing.
//
// Content:
//   { "type": "InputField", "m_text": "Field/Value#Text", "m_placeholder": "Field/Hint#Text",
//     "maxLength": 24, "onEndEdit": [ { "target": "/Screen#SettingsScreen", "method": "NameDone" }
//     ] }
#include <string>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Text.h"

namespace Engine {

class InputField : public Component {
public:
    Ref<Text> m_text;        // shows the value (and the caret while typing)
    Ref<Text> m_placeholder; // shown while the value is empty and the field is not being typed in
    int maxLength = 64;      // characters
    MethodCalls onEndEdit;

    const std::string& value() const { return _value; }
    void SetValue(const std::string& p_value);
    bool editing() const { return Editing() == this; }

    void BeginEdit();
    // p_keep false: the text from before the editing comes back.
    void EndEdit(bool p_keep);

    // The field being typed in, if any.
    static InputField* Editing();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<InputField>& t);

private:
    void Show();
    std::string _value, _before;
    static inline Ref<InputField> _editing;
};

} // namespace Engine
