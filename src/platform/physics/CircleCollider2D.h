#pragma once
// A circle collider: { "type": "CircleCollider2D", "radius": 0.35, "offset": [0, 0], "isTrigger":
// false } The radius grows with the larger of the object's x and y scale.
#include "platform/physics/Collider2D.h"

namespace Engine {

class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return _radius; }
    void SetRadius(float p_radius) {
        _radius = p_radius;
        ShapeChanged();
    }

    static void Reflect(TypeBuilder<CircleCollider2D>& t);

private:
    void BuildShapes(const Detail::Affine2& p_toBody, Detail::ShapeList& p_out) const override;
    float _radius = 0.5f;
};

} // namespace Engine
