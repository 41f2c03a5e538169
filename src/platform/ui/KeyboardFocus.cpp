/*
 * Lets the keyboard step through the buttons and press one, with a frame drawn around it. Update
 * stands aside while a field is being typed in; otherwise it drops a focus that was tapped away or
 * cannot be reached, handles Tab or Enter and Space, and redraws the frame. The state is shared by
 * the whole program: the focused button, the frame's objects and the number of the frame in which
 * a key was last used. TakesKey and UsedThisFrame let other code leave a spent key alone.
 */
#include "platform/ui/KeyboardFocus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SessionReset.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {

// This outlives the scene objects it points to, so it holds them by references that are looked up
// at each use.
struct FocusState {
    Ref<Button> focused;
    Ref<GameObject> frame; // the frame's own canvas, made on first use in the scene
    Ref<RectTransform> box;
    long usedFrame = -1;
};

FocusState& State() {
    static FocusState state;
    return state;
}

// Gives the upright box around the four corners, so a rotated button is still enclosed. The object
// must have a RectTransform.
Rect ScreenRect(GameObject* p_object) {
    Vector2 c[4];
    p_object->GetComponent<RectTransform>()->GetWorldCorners(c);
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    const float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

// An object counts as below itself, so a hit on the button's own graphic passes as well as one on
// its children.
bool Below(GameObject* p_object, GameObject* p_root) {
    for (Transform* t = p_object ? p_object->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == p_root)
            return true;
    return false;
}

// The buttons a tap could reach, top to bottom, then left to right.
std::vector<Button*> Candidates() {
    // The rectangles read below depend on the layout being up to date.
    Canvas::ForceUpdateCanvases();
    std::vector<std::pair<Rect, Button*>> found;
    for (Button* button : FindObjectsOfType<Button>()) {
        if (!button->isActiveAndEnabled() || !button->IsInteractable() ||
            !button->gameObject()->GetComponent<RectTransform>())
            continue;
        if (KeyboardFocus::Reachable(button))
            found.emplace_back(ScreenRect(button->gameObject()), button);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // Two centres no more than 4 pixels apart in height compare as one row: (100, 502) comes
        // before (300, 500), and small differences in layout do not upset the reading order.
        const float ya = a.first.center().y, yb = b.first.center().y;
        if (std::fabs(ya - yb) > 4.f)
            return ya > yb; // screen points grow upward
        return a.first.center().x < b.first.center().x;
    });
    std::vector<Button*> out;
    out.reserve(found.size());
    for (auto& [rect, button] : found)
        out.push_back(button);
    return out;
}

GameObject* Bar(GameObject* p_parent, const char* p_name, Vector2 p_min, Vector2 p_max,
                Vector2 p_offsetMin, Vector2 p_offsetMax) {
    // The anchors tie the bar to an edge of its parent and the offsets give it thickness, so it
    // follows the box when that is resized.
    GameObject* bar = GameObject::Create(p_name, p_parent->transform());
    auto* rt = bar->AddComponent<RectTransform>();
    rt->anchorMin = p_min;
    rt->anchorMax = p_max;
    rt->SetOffsetMin(p_offsetMin);
    rt->SetOffsetMax(p_offsetMax);
    auto* image = bar->AddComponent<Image>();
    image->color = Color{0.17f, 0.14f, 0.31f, 1.f}; // the game's dark ink: it reads on every panel
    // The frame lies above the other canvases and would otherwise take touches meant for what is
    // under it.
    image->raycastTarget = false;
    return bar;
}

// The frame: four bars around a box that follows the framed button, on a canvas above all.
void ShowFrame(Button* p_button) {
    FocusState& s = State();
    if (!p_button) {
        // The frame is only hidden, and the next focus uses it again.
        if (GameObject* frame = s.frame.Get())
            frame->SetActive(false);
        return;
    }
    // Built on first use, and again once the scene that held the old frame has gone.
    if (!s.frame) {
        GameObject* frame = GameObject::Create("KeyboardFocusFrame");
        auto* canvas = frame->AddComponent<Canvas>();
        canvas->sortingOrder = 1000;
        frame->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
        GameObject* box = GameObject::Create("Box", frame->transform());
        auto* rt = box->AddComponent<RectTransform>();
        // With the anchors and the pivot at the lower left corner, the box's position and size are
        // plain distances from the canvas corner, as the screen rectangle supplies them.
        rt->anchorMin = rt->anchorMax = {0.f, 0.f};
        rt->pivot = {0.f, 0.f};
        const float w = 10.f; // canvas units
        // The top and bottom bars run w past both ends to fill the corners. The side bars stop at
        // the box, so no two bars overlap.
        Bar(box, "Top", {0, 1}, {1, 1}, {-w, 0}, {w, w});
        Bar(box, "Bottom", {0, 0}, {1, 0}, {-w, -w}, {w, 0});
        Bar(box, "Left", {0, 0}, {0, 1}, {-w, 0}, {0, 0});
        Bar(box, "Right", {1, 0}, {1, 1}, {0, 0}, {w, 0});
        s.frame.Reset(frame);
        s.box.Reset(rt);
    }
    GameObject* frame = s.frame.Get();
    frame->SetActive(true);
    Canvas* canvas = frame->GetComponent<Canvas>();
    // Screen pixels are divided by this to get canvas units: at scale 0.5 a button 200 pixels wide
    // needs a box of 400. A missing or zero scale counts as 1.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.f;
    const Rect r = ScreenRect(p_button->gameObject());
    if (RectTransform* box = s.box.Get()) {
        box->anchoredPosition = {r.x / scale, r.y / scale};
        box->sizeDelta = {r.width / scale, r.height / scale};
    }
}

} // namespace

bool KeyboardFocus::Reachable(Button* p_button) {
    if (!p_button || !p_button->gameObject()->GetComponent<RectTransform>())
        return false;
    // Only the centre is tried. A button covered there by a popup is out of reach even if its
    // edges still show.
    const Rect r = ScreenRect(p_button->gameObject());
    GameObject* hit = EventSystem::RaycastTarget(r.center());
    return hit && Below(hit, p_button->gameObject());
}

Button* KeyboardFocus::Focused() {
    // The stored reference is left alone, so a button that was disabled for a while is framed
    // again when it returns, unless Tab or a tap has moved the focus meanwhile.
    Button* button = State().focused.Get();
    if (!button || !button->isActiveAndEnabled() || !button->IsInteractable())
        return nullptr;
    return button;
}

bool KeyboardFocus::TakesKey(KeyCode p_key) {
    // Typing in a field takes every key; so does the frame a key ended the typing.
    if (InputField::Editing() || UsedThisFrame())
        return true;
    // With no usable button in focus, Enter and Space stay free for the game.
    return (p_key == KeyCode::Return || p_key == KeyCode::Space) && Focused() != nullptr;
}

void KeyboardFocus::MarkUsed() {
    State().usedFrame = Time::frameCount;
}

bool KeyboardFocus::UsedThisFrame() {
    return State().usedFrame == Time::frameCount;
}

void KeyboardFocus::Focus(Button* p_button) {
    State().focused.Reset(p_button);
    // Passing Focused() instead of p_button means that a disabled button gets no frame, and null
    // hides it.
    ShowFrame(Focused());
}

void KeyboardFocus::Update() {
    FocusState& s = State();
    if (InputField::Editing()) {
        ShowFrame(nullptr);
        return;
    }
    // A tap or click puts the keyboard's frame away.
    if (Input::GetMouseButtonDown(0))
        s.focused.Reset(nullptr);
    Button* focused = Focused();
    // Asked on every pass, because something may have opened over the button since the last one.
    if (focused && !Reachable(focused)) {
        s.focused.Reset(nullptr);
        focused = nullptr;
    }
    if (Input::GetKeyDown(KeyCode::Tab)) {
        std::vector<Button*> all = Candidates();
        if (!all.empty()) {
            const bool back =
                Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
            auto at = std::find(all.begin(), all.end(), focused);
            // With nothing focused, Tab starts from -1 and lands on the first button, while
            // Shift+Tab starts from 0 and lands on the last: with three buttons, (0 - 1 + 3) % 3 =
            // 2. Adding the size keeps the remainder from going negative.
            long index = at == all.end() ? (back ? 0 : -1) : at - all.begin();
            index = (index + (back ? -1 : 1) + static_cast<long>(all.size())) %
                    static_cast<long>(all.size());
            focused = all[static_cast<size_t>(index)];
            s.focused.Reset(focused);
        }
    } else if (focused && !UsedThisFrame() &&
               (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space))) {
        // Marked before the click, so that whatever the click runs already sees the key as spent.
        s.usedFrame = Time::frameCount;
        focused->Click();
        // The click may have disabled or removed the button, so the focus is read afresh before
        // the frame is drawn.
        focused = Focused();
    }
    ShowFrame(focused);
}

void KeyboardFocus::Reset() {
    // The frame and box references are kept; ShowFrame builds new ones when the old frame is gone.
    FocusState& s = State();
    s.focused.Reset(nullptr);
    s.usedFrame = -1;
}

// The state is static and would otherwise carry over from one session to the next.
ENGINE_SESSION_RESET(KeyboardFocus) {
    KeyboardFocus::Reset();
}

} // namespace Engine
