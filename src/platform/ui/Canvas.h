#pragma once
// A screen of interface drawn over the cameras' picture. The canvas's object spans the game
// area: its Transform is placed at the screen's centre and scaled to screen pixels per canvas
// unit (from a CanvasScaler on the same object, else 1), so the world space of everything below
// is screen pixels from the bottom left, the same points Input reports.
//
// Every frame the canvases lay out their RectTransforms and draw their graphics in hierarchy
// order, after the world cameras; canvases draw in sortingOrder (equal orders in the order they
// were enabled). A canvas under another canvas is part of the outer one.
//
// A canvas makes sure the scene has an EventSystem, creating one when none is alive.
#include <vector>

#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Enlisted.h"

namespace Engine {

class GameObject;
class Transform;

class Canvas final : public Component {
public:
    int sortingOrder = 0;

    // True for a canvas with no canvas above it (the ones that draw and lay out).
    bool isRootCanvas() const;
    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The game area in canvas units.
    Vector2 size() const;

    // Places and sizes the canvas's own object for the current screen.
    void ApplyScreen();
    // Lays out every RectTransform below (ApplyScreen first).
    void Layout();
    // Draws into the game's frame; returns the number of draw calls.
    int Draw();
    // The top-most raycast target of this canvas under a screen point (nullptr when none).
    GameObject* Raycast(Vector2 p_screen) const;

    // Active root canvases, in drawing order.
    static std::vector<Canvas*> RootCanvases();
    // Lays out every canvas now (before reading rectangles that depend on this frame's changes).
    static void ForceUpdateCanvases();
    // Lays out and draws every canvas (the frame's overlay).
    static void DrawAll();
    // The top-most raycast target of every canvas under a screen point: later canvases win.
    static GameObject* RaycastAll(Vector2 p_screen);
    // Graphics drawn by the last DrawAll (benchmarks and tests).
    static int lastGraphicCount();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    static void Reflect(TypeBuilder<Canvas>& t);

private:
    Enlisted<Canvas> _enlisted;
};

} // namespace Engine
