#pragma once
// A triangle mesh in local space: positions (z is kept but does not move 2D drawing), optional
// per-vertex texture coordinates and colours, and triangles as vertex indices.
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace Engine {

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;    // one per vertex, or empty
    std::vector<Color> colors;  // one per vertex, or empty (white)
    std::vector<int> triangles; // three indices a triangle
    std::vector<Vector3> normals;

    void Clear();
    void RecalculateNormals();
    // Local bounds of the vertices in x and y.
    Rect bounds() const;
    // A hint that the mesh is rewritten often; drawing reads the arrays every frame anyway.
    void MarkDynamic() { _dynamic = true; }
    bool isDynamic() const { return _dynamic; }
    // True when the triangle list and the per-vertex arrays agree.
    bool IsValid() const;

private:
    bool _dynamic = false;
};

} // namespace Engine
