#pragma once
// A box collider centred on the offset: { "type": "BoxCollider2D", "size": [1, 2], "offset": [0, 0]
// }
#include "platform/physics/Collider2D.h"

namespace Engine {

class BoxCollider2D final : public Collider2D {
public:
    Vector2 size() const { return _size; }
    void SetSize(Vector2 p_size) {
        _size = p_size;
        ShapeChanged();
    }

    static void Reflect(TypeBuilder<BoxCollider2D>& t);

private:
    void BuildShapes(const Detail::Affine2& p_toBody, Detail::ShapeList& p_out) const override;
    Vector2 _size{1, 1};
};

} // namespace Engine
