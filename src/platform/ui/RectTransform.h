#pragma once
// The rectangle of an interface object, laid out inside its parent's rectangle. It sits beside the
// object's Transform: layout turns the anchors, pivot and anchored position into the Transform's
// local position (in canvas units), while rotation and scale stay the Transform's own. Whoever
// moves the Transform directly (an animation clip, SetParent keeping the world position, a
// tween) moves the anchored position by the same amount, so the two never disagree.
//
// Content:
//   { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
//     "anchoredPosition": [0, -40], "sizeDelta": [0, 200] }
// Shorthands, applied before the first layout: "anchor": [x, y] sets both anchors; "stretch":
// true fills the parent (anchors 0..1, no size delta); "offsetMin" / "offsetMax" set the edges'
// distances from the anchors (as in the editor's Left/Bottom and -Right/-Top).
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Engine {

class Canvas;

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // The rectangle in the object's own space: the pivot is the origin.
    Rect rect() const;
    // The parent's rectangle (a zero rectangle when the parent has no RectTransform).
    Rect parentRect() const;
    Vector2 size() const {
        Rect r = rect();
        return {r.width, r.height};
    }
    // The rectangle this one has inside a parent rectangle.
    Rect RectIn(const Rect& p_parentRect) const;

    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 p_value);
    void SetOffsetMax(Vector2 p_value);
    enum class Axis { Horizontal, Vertical };
    // Makes the rectangle p_size long on an axis, whatever the anchors.
    void SetSizeWithCurrentAnchors(Axis p_axis, float p_size);
    void SetAnchors(Vector2 p_min, Vector2 p_max) {
        anchorMin = p_min;
        anchorMax = p_max;
    }

    // Corners in world space (screen pixels for overlay canvases): bottom left, bottom right,
    // top right, top left. Up to date after the canvases' layout (or ForceLayout).
    void GetWorldCorners(Vector2 p_corners[4]) const;
    // True when a screen point lies inside the rectangle as it is drawn.
    bool ContainsScreenPoint(Vector2 p_screen) const;
    // A screen point in the object's own space (the pivot is the origin).
    Vector2 ScreenToLocalPoint(Vector2 p_screen) const;
    // The point of the parent's rectangle the anchored position is measured from.
    Vector2 AnchorReference(const Rect& p_parentRect) const;

    // Writes the Transform's local position for a parent rectangle, taking in any move made to
    // the Transform since the last layout. The canvases call this every frame.
    void ApplyLayout(const Rect& p_parentRect);
    // Lays out this object and everything below it now, from its parent's rectangle.
    void ForceLayout();
    // Lays out the active rectangles below p_transform inside p_rect, down the hierarchy.
    static void LayoutChildren(Transform* p_transform, const Rect& p_rect);

    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;

    void Awake() override;
    static void Reflect(TypeBuilder<RectTransform>& t);

private:
    void ApplyShorthands();

    // Shorthands read from content; NaN when not given.
    Vector2 _anchorBoth{NAN, NAN};
    Vector2 _offsetMin{NAN, NAN};
    Vector2 _offsetMax{NAN, NAN};
    bool _stretch = false;
    bool _shorthandsPending = true;
    // The local position layout wrote last.
    Vector2 _written{0, 0};
    bool _hasWritten = false;
};

} // namespace Engine
