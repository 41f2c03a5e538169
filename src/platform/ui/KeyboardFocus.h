#pragma once
// Playing with a keyboard or one switch: Tab moves a visible frame from button to button (Shift
// with it goes back), and Enter or space presses the framed button, as a tap on it would. Only
// buttons a tap could reach take the frame: what a popup covers is skipped. A tap or click hides
// the frame. The event system drives it once a frame.
#include "platform/input/Input.h"
#include "platform/runtime/Object.h"

namespace Engine {

class Button;
class GameObject;

class KeyboardFocus {
public:
    // The framed button, while it is still there to be pressed.
    static Button* Focused();
    // Whether Enter or space belong to the framed button (a shortcut or the play area must then
    // leave them alone).
    static bool TakesKey(KeyCode p_key);
    // Frames a button (nullptr: none).
    static void Focus(Button* p_button);
    // Tab, Enter and space of this frame; called by the event system after the pointer.
    static void Update();
    // Whether a tap at the button's middle would reach it.
    static bool Reachable(Button* p_button);
    // A key of this frame was used by the interface (a field ended its editing with it).
    static void MarkUsed();
    static bool UsedThisFrame();
    static void Reset();
};

} // namespace Engine
