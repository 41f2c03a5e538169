#pragma once
// A mesh on an object (MeshFilter) and what draws it (MeshRenderer) with the material's main
// texture, colour and effects.
#include "platform/render/Renderer.h"

namespace Engine {

class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    static void Reflect(TypeBuilder<MeshFilter>& t);
};

class MeshRenderer : public Renderer {
public:
    void Draw(DrawList& p_list, const Camera& p_camera) override;
    static void Reflect(TypeBuilder<MeshRenderer>& t);

private:
    Ref<MeshFilter> _filter;
};

} // namespace Engine
