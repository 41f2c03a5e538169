#pragma once
// The base of everything a canvas draws (images, texts) and of invisible touch catchers. A graphic
// fills its object's RectTransform; the canvas above draws graphics in hierarchy order (children
// over their parents, later siblings over earlier ones) and the event system hits the top-most
// raycast target under the pointer.
#include <memory>

#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/runtime/Component.h"

namespace Engine {

class RectTransform;
class Canvas;

// What a graphic draws into: the canvas's list, the key its items sort by, the opacity of the
// groups above it and the canvas's scale (screen pixels per canvas unit).
struct UIDrawContext {
    DrawList& list;
    SortKey key;
    float alpha = 1.f;
    float scaleFactor = 1.f;
};

class UIGraphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // nullptr draws plainly; a material gives flashes, desaturation and blend modes.
    std::shared_ptr<Material> material;

    // What buttons multiply the colour with for their pressed and disabled looks.
    Color transitionTint = Color::white();

    RectTransform* rectTransform() const;
    // This graphic's own copy of its material, made on first use (changes touch only it).
    Material* materialInstance();

    // Adds the graphic's look, if any, to the list.
    virtual void Populate(UIDrawContext& p_context) {}
    // True when a screen point touches the graphic (its rectangle, by default).
    virtual bool IsRaycastHit(Vector2 p_screen) const;
    // Graphics with the same key (the same texture) can share a draw call; nullptr shares with
    // nothing.
    virtual const void* batchKey() const { return nullptr; }
    // Where the graphic draws in its own space (its rectangle, by default).
    virtual Rect LocalDrawBounds(float p_scaleFactor);

    void Awake() override;
    static void Reflect(TypeBuilder<UIGraphic>& t);

protected:
    // The material's effects with the colour, the button tint and the groups' alpha.
    DrawEffects Effects(const UIDrawContext& p_context, Color p_color) const;
    // Local rectangle corners through the object's transform: bottom left, bottom right, top
    // right, top left.
    void ToWorld(const Rect& p_local, Vector2 p_corners[4]) const;
    Vector2 ToWorld(Vector2 p_local) const;

private:
    mutable RectTransform* _rect = nullptr;
    bool _instanced = false;
};

} // namespace Engine
