#pragma once
// A keyboard shortcut for a button on the desktop: the key clicks the button on the same object
// while that button is on screen and can be pressed (P for the pause button, space for "play
// again"). Key names as the input scripts write them ("p", "space", "escape").
#include <string>

#include "platform/runtime/Component.h"
#include "platform/data/Data.h"
#include "platform/input/Input.h"

namespace Tavvik {

class ButtonKey : public Engine::Component {
public:
    std::string m_key;

    void Awake() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<ButtonKey>& p_type) {
        p_type.Field("m_key", &ButtonKey::m_key);
    }

private:
    Engine::KeyCode _key = Engine::KeyCode::None;
};

} // namespace Tavvik
