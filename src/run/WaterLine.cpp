/*
 * Simulates the water as a row of points, one local unit apart, that pull towards the average of
 * their neighbours. Start calls Initialize, which creates the point objects, then the segment
 * meshes between them. A splash only shifts a point's local y; the next Update sees the gap
 * between that height and the point's goal, turns it into velocity and so spreads it along the
 * row. Each Update ends by rewriting the meshes, their hit boxes and the collider from the moved
 * points.
 */
#include "run/WaterLine.h"

#include <algorithm>

#include "platform/math/Random.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/MeshRenderer.h"

namespace Tavvik {

using namespace Engine;

void WaterLine::Reflect(TypeBuilder<WaterLine>& t) {
    t.Field("velocityDamping", &WaterLine::velocityDamping)
        .Field("timeScale", &WaterLine::timeScale)
        .Field("Width", &WaterLine::Width)
        .Field("Height", &WaterLine::Height)
        .Field("material", &WaterLine::material)
        .Field("color", &WaterLine::color)
        .Field("m_collider", &WaterLine::m_collider)
        .Field("m_sortingOrder", &WaterLine::m_sortingOrder)
        .Field("m_drawSegments", &WaterLine::m_drawSegments);
}

void WaterLine::Start() {
    InvokeRepeating(&WaterLine::Ondulate, 1.f, 1.f);
    _colliderPoints.clear();
    Initialize();
}

void WaterLine::Initialize() {
    // At least one point: the build splash addresses the middle one.
    size = std::max(1, Width);
    // The shared material: the sky tints it with the weather from here on.
    if (material)
        material->SetColor(color);
    parts.assign(static_cast<size_t>(size), WaterLinePart{});
    // With 50 points the middle is index 25, so local x runs from -25 to 24. OnTriggerEnter2D and
    // the water surface use the same size / 2 offset to turn an x into an index.
    const int middle = size / 2; // the point at the line's centre
    for (int i = 0; i < size; ++i) {
        GameObject* point = GameObject::Create("WavePart", transform());
        point->layer = gameObject()->layer;
        point->transform()->SetLocalPosition({static_cast<float>(i - middle), 0, 0});
        parts[static_cast<size_t>(i)].pointObject.Reset(point);
    }
    // A second loop, because each segment reads the position of the point to its right, which must
    // exist by then. The last point starts no segment and keeps a null mesh.
    for (int i = 0; i + 1 < size; ++i) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "WaterSegment";
        mesh->MarkDynamic();
        parts[static_cast<size_t>(i)].mesh = mesh;
        GameObject* point = parts[static_cast<size_t>(i)].pointObject.Get();
        point->AddComponent<MeshFilter>()->mesh = mesh;
        auto* renderer = point->AddComponent<MeshRenderer>();
        if (material)
            renderer->SetMaterial(material);
        renderer->sortingOrder = m_sortingOrder;
        renderer->SetEnabled(m_drawSegments);
        // Vertices come first: the call after this one sizes the texture coordinates from them and
        // computes normals.
        UpdateMeshVertices(i);
        InitializeTrianglesAndNormalsForMesh(i);
    }
    // Lifts the middle point by 10 so that the water is already moving when play begins.
    Splash(size / 2, 10);
}

void WaterLine::UpdateMeshVertices(int p_index) {
    WaterLinePart& part = parts[static_cast<size_t>(p_index)];
    if (!part.mesh || !part.pointObject)
        return;
    Transform* here = part.pointObject->transform();
    int nextIndex = std::min(p_index + 1, size - 1);
    Transform* next = parts[static_cast<size_t>(nextIndex)].pointObject->transform();
    Vector3 d = next->localPosition() - here->localPosition();
    auto& v = part.mesh->vertices;
    v.resize(6);
    v[0] = {0, 0, 0};
    v[1] = {d.x, d.y, 0};
    v[2] = {0, 0, 1};
    v[3] = {d.x, d.y, 1};
    // The lower edge copies the slope of the upper one, so a segment is Height deep at both ends,
    // whatever the waves do.
    v[4] = {0, -Height, 0};
    v[5] = {d.x, d.y - Height, 0};
    Vector3 world = here->position();
    // The names follow the corners, not the values: boundsMin is the upper left corner and
    // boundsMax the lower right, so min.y is normally the larger y. Splash by location compares
    // them that way round.
    part.boundsMin = Vector2(v[0].x + world.x, v[0].y + world.y);
    part.boundsMax = Vector2(v[5].x + world.x, v[5].y + world.y);
}

void WaterLine::InitializeTrianglesAndNormalsForMesh(int p_index) {
    WaterLinePart& part = parts[static_cast<size_t>(p_index)];
    if (!part.mesh)
        return;
    Mesh& mesh = *part.mesh;
    mesh.uv.resize(mesh.vertices.size());
    // Texture coordinates are the vertices' (x, z); clamped to what the renderer accepts.
    for (size_t k = 0; k < mesh.vertices.size(); ++k)
        mesh.uv[k] = {Mathf::Clamp01(mesh.vertices[k].x), Mathf::Clamp01(mesh.vertices[k].z)};
    // The first two triangles are the front face down to Height, the last two the top strip
    // reaching back to z = 1. The layout is the same for each segment, so this is set once while
    // Update rewrites only the vertices.
    mesh.triangles = {5, 4, 0, 0, 1, 5, 0, 2, 3, 3, 1, 0};
    mesh.RecalculateNormals();
}

void WaterLine::Splash(int p_index, int p_heightModifier) {
    if (p_index < 0 || p_index >= size)
        return;
    GameObject* point = parts[static_cast<size_t>(p_index)].pointObject.Get();
    if (!point)
        return;
    Vector3 p = point->transform()->localPosition();
    // Moves the point but not its stored height; that difference is what sets the springs going. A
    // negative modifier pushes the surface down.
    p.y += static_cast<float>(p_heightModifier);
    point->transform()->SetLocalPosition(p);
}

void WaterLine::Splash(Vector3 p_location, int p_force) {
    for (int i = 0; i + 1 < size; ++i) {
        const WaterLinePart& part = parts[static_cast<size_t>(i)];
        // Half open, so an x on the border of two segments hits only the right one.
        bool inX = part.boundsMin.x <= p_location.x && p_location.x < part.boundsMax.x;
        bool inY = part.boundsMax.y < p_location.y && p_location.y <= part.boundsMin.y;
        if (inX && inY)
            Splash(i, p_force);
    }
}

void WaterLine::Ondulate() {
    // A spot 12 units right of the line's origin at world y -10; it stirs the water only if it
    // falls inside a segment's box.
    Vector3 location{transform()->position().x + 12.f, -10.f, 0.f};
    Splash(location, Random::Range(1, 5));
}

void WaterLine::OnTriggerEnter2D(Collider2D& p_other) {
    if (p_other.isTrigger() || size <= 0)
        return;
    float localX = transform()->InverseTransformPoint(p_other.transform()->position()).x;
    // Adding 0.5 before the floor rounds to the nearest point: local x 3.4 in a line of 50 gives 3
    // + 25 = 28. Beyond the ends the index is out of range and Splash ignores it.
    Splash(Mathf::FloorToInt(localX + 0.5f) + size / 2, -2);
}

void WaterLine::Update() {
    if (size <= 0 || parts.empty())
        return;
    // A frame of no time (the resume countdown holds game time at 0) moves nothing: the springs
    // would otherwise keep gathering speed against a surface that cannot move, and surge when play
    // goes on.
    if (!(Time::deltaTime > 0.f))
        return;
    // Heights as they stood at the start of the frame.
    _startHeights.resize(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) {
        GameObject* point = parts[static_cast<size_t>(i)].pointObject.Get();
        _startHeights[static_cast<size_t>(i)] = point ? point->transform()->localPosition().y : 0.f;
    }
    // The ends keep last frame's goal: they hold the line.
    for (int i = 1; i + 1 < size; ++i) {
        size_t k = static_cast<size_t>(i);
        // Averages come from the snapshot, so the result doesn't depend on the order of the loop.
        // One point raised to 9 on flat water gives a goal of 3 to itself and to both neighbours.
        parts[k].height = (_startHeights[k + 1] + (_startHeights[k] + _startHeights[k - 1])) / 3.f;
    }
    // Capped at 1 so that a long frame can't overshoot wildly; with a timeScale of 25 the cap is
    // reached at 0.04 seconds.
    const float step = std::min(Time::deltaTime * timeScale, 1.f);
    for (int i = 0; i < size; ++i) {
        WaterLinePart& part = parts[static_cast<size_t>(i)];
        // Continuing the example from rest, with damping near 1: the raised point gets velocity 3
        // - 9 = -6 and its neighbours +3. At a step of 0.5 the heights become 0 and 4.5, so the
        // wave moves outwards.
        part.velocity = velocityDamping *
                        (part.velocity + (part.height - _startHeights[static_cast<size_t>(i)]));
        part.height += step * part.velocity;
        if (GameObject* point = part.pointObject.Get()) {
            Vector3 p = point->transform()->localPosition();
            point->transform()->SetLocalPosition({p.x, part.height, p.z});
        }
    }
    _colliderPoints.clear();
    // Runs after all points have moved, since each segment also reads its right neighbour.
    for (int i = 0; i < size; ++i) {
        UpdateMeshVertices(i);
        const WaterLinePart& part = parts[static_cast<size_t>(i)];
        if (part.mesh && part.pointObject) {
            Vector3 p = part.pointObject->transform()->localPosition();
            _colliderPoints.emplace_back(p.x, p.y);
        }
    }
    if (m_collider && _colliderPoints.size() >= 2)
        m_collider->SetPoints(_colliderPoints);
}

ENGINE_REGISTER(WaterLine)

} // namespace Tavvik
