/*
 * Empties a mesh's arrays together, derives normals and x/y bounds from its positions, and checks
 * that its indices and per-vertex arrays fit the vertex count.
 */
#include "platform/render/Mesh.h"

namespace Engine {

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    normals.clear();
}

// Adds each triangle's unnormalised cross product to its three corners. That vector is twice the
// triangle's area long, so big faces weigh more in a shared vertex's normal.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3{});
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        int n = static_cast<int>(vertices.size());
        // A triangle with an index outside the vertices is left out, since it would read and write
        // past the arrays.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
            continue;
        Vector3 u = vertices[b] - vertices[a], v = vertices[c] - vertices[a];
        Vector3 face{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (auto& normal : normals)
        normal = normal.normalized();
}

Rect Mesh::bounds() const {
    if (vertices.empty())
        return {};
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (const auto& v : vertices) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Mesh::IsValid() const {
    if (triangles.size() % 3 != 0)
        return false;
    // Empty uv and colors pass because both are optional; normals are not checked.
    if (!uv.empty() && uv.size() != vertices.size())
        return false;
    if (!colors.empty() && colors.size() != vertices.size())
        return false;
    int n = static_cast<int>(vertices.size());
    for (int index : triangles)
        if (index < 0 || index >= n)
            return false;
    return true;
}

} // namespace Engine
