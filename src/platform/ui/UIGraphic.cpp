/*
 * Supplies what drawable interface components share: their rectangle, material, tint and the
 * mapping from local to world space. Derived classes override Populate and call Effects and
 * ToWorld from it, while the default bounds and hit test use the plain rectangle.
 */
#include "platform/ui/UIGraphic.h"

#include "platform/render/DrawingData.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

// A found rectangle is cached; a missing one is looked up again on each call, so one added later
// is still picked up.
RectTransform* UIGraphic::rectTransform() const {
    if (!_rect)
        _rect = gameObject()->GetComponent<RectTransform>();
    return _rect;
}

void UIGraphic::Awake() {
    // Interface objects always have a rectangle; one made here fills nothing until sized.
    if (!gameObject()->GetComponent<RectTransform>())
        gameObject()->AddComponent<RectTransform>();
}

Material* UIGraphic::materialInstance() {
    if (!_instanced) {
        // Copying keeps later changes away from other graphics that share the material. With none
        // set, the copy starts from the default.
        material = std::make_shared<Material>(material ? *material : *Material::Default());
        _instanced = true;
    }
    return material.get();
}

Rect UIGraphic::LocalDrawBounds(float) {
    RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect{};
}

bool UIGraphic::IsRaycastHit(Vector2 p_screen) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(p_screen);
}

DrawEffects UIGraphic::Effects(const UIDrawContext& p_context, Color p_color) const {
    Color c = p_color * transitionTint;
    // Group opacity scales only the alpha, after the tint has been applied.
    c.a *= p_context.alpha;
    return ResolveEffects(material.get(), nullptr, c);
}

void UIGraphic::ToWorld(const Rect& p_local, Vector2 p_corners[4]) const {
    Transform::Affine m = transform()->LocalToWorld();
    const Vector2 local[4] = {{p_local.xMin(), p_local.yMin()},
                              {p_local.xMax(), p_local.yMin()},
                              {p_local.xMax(), p_local.yMax()},
                              {p_local.xMin(), p_local.yMax()}};
    // Each corner is transformed separately, so rotation and skew survive. Text relies on this
    // order when it snaps by the first corner.
    for (int i = 0; i < 4; ++i)
        p_corners[i] = {m.a * local[i].x + m.c * local[i].y + m.tx,
                        m.b * local[i].x + m.d * local[i].y + m.ty};
}

Vector2 UIGraphic::ToWorld(Vector2 p_local) const {
    Transform::Affine m = transform()->LocalToWorld();
    return {m.a * p_local.x + m.c * p_local.y + m.tx, m.b * p_local.x + m.d * p_local.y + m.ty};
}

void UIGraphic::Reflect(TypeBuilder<UIGraphic>& t) {
    t.Field("color", &UIGraphic::color)
        .Field("raycastTarget", &UIGraphic::raycastTarget)
        .Field("material", &UIGraphic::material);
}

ENGINE_REGISTER(UIGraphic)

} // namespace Engine
