#pragma once
// A keyboard shortcut for a button on the desktop: the key clicks the button on the same object
// while that button is on screen and can be pressed (P for the pause button, space for "play
// again"). Key names as the input scripts write them ("p", "space", "escape").
#include <string>

#include "platform/data/Data.h"
#include "platform/input/Input.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class ButtonKey : public Engine::Component {
public:
    std::string m_key;

    void Awake() override;
    void Update() override;

    // Whether a shortcut clicked its button for a press of p_key in this frame (a screen that
    // Escape closed has used that Escape).
    static bool UsedThisFrame(Engine::KeyCode p_key);

    // Back to what a fresh process starts with (a new session of the program).
    static void ResetSession();
    static void Reflect(Engine::TypeBuilder<ButtonKey>& p_type);

private:
    Engine::KeyCode _key = Engine::KeyCode::None;
    static inline Engine::KeyCode _usedKey = Engine::KeyCode::None;
    static inline long _usedFrame = -1;
};

} // namespace Tavvik
