/*
 * Builds one mesh each frame from the water line's spring points and never moves those points
 * itself. LocalHeightAt is the shared curve: the water body, the glints, the foam and
 * SurfaceHeightAt all take their height from it, so they ride the same waves. Rebuild clears the
 * mesh and appends the body first, then the glints, then the foam, which puts the later parts
 * after the earlier ones in the triangle list.
 */
#include "run/WaterSurface.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "run/WaterFoam.h"

namespace Tavvik {

using namespace Engine;

namespace {

// Vertices in each column of the water body, from the surface down. The colour and depth tables in
// Rebuild are laid out by it, and so are the triangle indices.
constexpr int Rows = 5;

// A repeatable value in [0, 1) for a whole number: glints keep their place as the world scrolls.
float Hash01(int p_n, int p_salt) {
    // Unsigned arithmetic wraps, so negative cell numbers are fine too. Different salts give one
    // glint unrelated values for its place, size, depth and phase.
    std::uint32_t h = static_cast<std::uint32_t>(p_n) * 0x9E3779B1u ^
                      static_cast<std::uint32_t>(p_salt) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // Only the low 16 bits count, so the largest result is 65535 / 65536, just below 1.
    return static_cast<float>(h & 0xFFFFu) / 65536.f;
}

Color Toward(Color p_from, Color p_to, float p_t) {
    Color c = Color::Lerp(p_from, p_to, p_t);
    // Mixing with opaque white would also raise the alpha; the water keeps its own transparency.
    c.a = p_from.a;
    return c;
}

Color Shade(Color p_color, float p_factor) {
    return {p_color.r * p_factor, p_color.g * p_factor, p_color.b * p_factor, p_color.a};
}

} // namespace

void WaterSurface::Reflect(TypeBuilder<WaterSurface>& t) {
    t.Field("m_water", &WaterSurface::m_water)
        .Field("m_tint", &WaterSurface::m_tint)
        .Field("m_material", &WaterSurface::m_material)
        .Field("m_sortingOrder", &WaterSurface::m_sortingOrder)
        .Field("m_subdivisions", &WaterSurface::m_subdivisions)
        .Field("m_lipDepth", &WaterSurface::m_lipDepth)
        .Field("m_lipLight", &WaterSurface::m_lipLight)
        .Field("m_shallowDepth", &WaterSurface::m_shallowDepth)
        .Field("m_shallowLight", &WaterSurface::m_shallowLight)
        .Field("m_deepDepth", &WaterSurface::m_deepDepth)
        .Field("m_deepShade", &WaterSurface::m_deepShade)
        .Field("m_glintSpacing", &WaterSurface::m_glintSpacing)
        .Field("m_glintDepth", &WaterSurface::m_glintDepth)
        .Field("m_glintLight", &WaterSurface::m_glintLight);
}

void WaterSurface::Start() {
    _mesh = std::make_shared<Mesh>();
    _mesh->name = "WaterSurface";
    _mesh->MarkDynamic();
    GameObject* surface = GameObject::Create("Surface", transform());
    surface->layer = gameObject()->layer;
    surface->AddComponent<MeshFilter>()->mesh = _mesh;
    auto* renderer = surface->AddComponent<MeshRenderer>();
    if (m_material)
        renderer->SetMaterial(m_material);
    renderer->sortingOrder = m_sortingOrder;
    // Fills the mesh at once if the water line already has its points; otherwise this does nothing
    // and a later LateUpdate does it.
    Rebuild();
}

void WaterSurface::LateUpdate() {
    // Runs after the Update calls of the frame, so the curve is drawn through the points where the
    // springs have just put them.
    Rebuild();
}

// Takes x in this component's space but counts spring points as the water line does, one unit
// apart with index size / 2 at 0, so the two transforms have to line up.
float WaterSurface::LocalHeightAt(float p_localX) const {
    const WaterLine* water = m_water.Get();
    if (!water || water->parts.empty())
        return 0.f;
    const int size = static_cast<int>(water->parts.size());
    auto height = [&](int i) {
        const GameObject* point =
            water->parts[static_cast<size_t>(std::clamp(i, 0, size - 1))].pointObject.Get();
        return point ? point->transform()->localPosition().y : 0.f;
    };
    // Catmull-Rom through the spring points: a splash rises as a round swell, not as a tent.
    const int middle = size / 2; // the spring point at x = 0
    // With 50 points, x = 2.25 gives u = 27.25: the span from point 27 to point 28, a quarter of
    // the way along.
    const float u = p_localX + static_cast<float>(middle);
    const int i = static_cast<int>(std::floor(u));
    if (i < 0)
        return height(0);
    if (i >= size - 1)
        return height(size - 1);
    const float t = u - static_cast<float>(i);
    const float p0 = height(i - 1), p1 = height(i), p2 = height(i + 1), p3 = height(i + 2);
    // Gives exactly p1 at t = 0 and p2 at t = 1, so neighbouring spans join without a step. For
    // heights 0, 0, 1, 0 the midpoint is 0.5625, where a straight line would give 0.5.
    return 0.5f * (2.f * p1 + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t * t +
                   (3.f * p1 - p0 - 3.f * p2 + p3) * t * t * t);
}

float WaterSurface::SurfaceHeightAt(float p_worldX) const {
    Transform* own = transform();
    const Vector3 local = own->InverseTransformPoint({p_worldX, own->position().y, 0.f});
    return own->TransformPoint({local.x, LocalHeightAt(local.x), 0.f}).y;
}

void WaterSurface::Rebuild() {
    const WaterLine* water = m_water.Get();
    // One point has no span to draw. Returning here leaves the mesh as it was.
    if (!_mesh || !water || water->parts.size() < 2)
        return;
    const int size = static_cast<int>(water->parts.size());
    const int sub = std::max(1, m_subdivisions);
    const int middle = size / 2; // the spring point at x = 0
    const float left = static_cast<float>(-middle);
    const float right = left + static_cast<float>(size - 1);

    Color tint = m_tint ? m_tint->GetColor(Shader::Color) : water->color;
    // Lips and glints shine less at night, when the water itself is dark.
    const float light =
        0.45f + 0.55f * std::clamp(0.3f * tint.r + 0.55f * tint.g + 0.15f * tint.b, 0.f, 1.f);
    const Color white{1, 1, 1, 1};
    const Color rowColor[Rows] = {Toward(tint, white, m_lipLight * light),
                                  Toward(tint, white, m_shallowLight * light), tint,
                                  Shade(tint, m_deepShade), Shade(tint, m_deepShade * 0.85f)};
    // At least 0.1 below m_deepDepth, so a shallow Height can't lift the bottom row above the one
    // before it.
    const float depth = std::max(water->Height, m_deepDepth + 0.1f);
    const float rowDepth[Rows] = {0.f, m_lipDepth, m_shallowDepth, m_deepDepth, depth};

    Mesh& mesh = *_mesh;
    mesh.vertices.clear();
    mesh.colors.clear();
    mesh.triangles.clear();
    // Both ends get a column: 50 points with 4 subdivisions make 49 * 4 + 1 = 197.
    const int columns = (size - 1) * sub + 1;
    for (int j = 0; j < columns; ++j) {
        const float x = left + static_cast<float>(j) / static_cast<float>(sub);
        const float y = LocalHeightAt(x);
        for (int r = 0; r < Rows; ++r) {
            // Column by column, so row r of column j has index j * Rows + r. This must stay the
            // first thing in the mesh, as the triangles below count from 0.
            mesh.vertices.emplace_back(x, y - rowDepth[r], 0.f);
            mesh.colors.push_back(rowColor[r]);
        }
    }
    for (int j = 0; j + 1 < columns; ++j)
        for (int r = 0; r + 1 < Rows; ++r) {
            // a and b are the same row in two neighbouring columns, and + 1 is the row beneath;
            // each cell becomes two triangles.
            const int a = j * Rows + r, b = (j + 1) * Rows + r;
            mesh.triangles.insert(mesh.triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
        }

    Transform* own = transform();
    const float originX = own->position().x;
    const float time = static_cast<float>(Time::time);

    // Glints: thin light lenses under the surface, fixed to the world so they drift past.
    if (m_glintSpacing > 0.f) {
        // Cells are numbered from world zero, not from the line. With the origin at 100, left at
        // -25 and a spacing of 1.6, 75 / 1.6 = 46.9 makes 46 the first cell. A cell keeps its
        // number, and thus its hashes, while the line moves.
        const int first = static_cast<int>(std::floor((originX + left) / m_glintSpacing));
        const int last = static_cast<int>(std::ceil((originX + right) / m_glintSpacing));
        const Color glint = Toward(tint, white, m_glintLight * light);
        for (int c = first; c <= last; ++c) {
            // Stays within 15% to 85% of the cell, so neighbouring centres are at least 0.3 of a
            // spacing apart.
            const float worldX =
                (static_cast<float>(c) + 0.15f + 0.7f * Hash01(c, 1)) * m_glintSpacing;
            const float x = worldX - originX;
            const float half = 0.16f + 0.2f * Hash01(c, 2);
            // A glint reaching past either end is left out whole, not cut.
            if (x - half < left || x + half > right)
                continue;
            // From just under the lip to m_glintDepth: 0.21 to 1.4 with the default settings.
            const float under =
                m_lipDepth + 0.12f + (m_glintDepth - m_lipDepth - 0.12f) * Hash01(c, 3);
            const float pulse = 0.5f + 0.5f * std::sin(time * 1.6f + 6.2831853f * Hash01(c, 4));
            Color core = glint;
            // The pulse moves the strength between 0.25 and 0.85 of the water's alpha, and depth
            // takes away up to half of that at m_glintDepth.
            core.a = tint.a * (0.25f + 0.6f * pulse) * (1.f - 0.5f * under / m_glintDepth);
            Color edge = core;
            edge.a = 0.f;
            const float y = LocalHeightAt(x) - under;
            const float thick = 0.035f;
            // Read before the four vertices go in, so it is the index of the first: left tip, top,
            // right tip, bottom.
            const int base = static_cast<int>(mesh.vertices.size());
            mesh.vertices.insert(mesh.vertices.end(),
                                 {{x - half, LocalHeightAt(x - half) - under, 0.f},
                                  {x, y + thick, 0.f},
                                  {x + half, LocalHeightAt(x + half) - under, 0.f},
                                  {x, y - thick, 0.f}});
            mesh.colors.insert(mesh.colors.end(), {edge, core, edge, core});
            mesh.triangles.insert(mesh.triangles.end(),
                                  {base, base + 1, base + 3, base + 1, base + 2, base + 3});
        }
    }

    // Foam: a soft wash round everything that stands in the water, riding the waves.
    constexpr int Ring = 14;
    const Color foam = Toward(tint, white, 0.9f);
    for (const WaterFoam* f : WaterFoam::all()) {
        // Only x is used: the collar lies on the surface however high or low the object stands.
        const float x = own->InverseTransformPoint(f->transform()->position()).x;
        const float half = 0.5f * std::max(0.f, f->m_width);
        if (x - half < left || x + half > right)
            continue;
        const float y = LocalHeightAt(x);
        // Swells and shrinks by 6%; adding x keeps neighbouring collars out of step.
        const float breathe = 1.f + 0.06f * std::sin(time * 2.7f + x);
        // A width of 0.8 gives radii of 0.44 and 0.64 before the breathing.
        const float innerX = (half + 0.04f) * breathe, outerX = (half + 0.24f) * breathe;
        Color core = foam;
        core.a = 0.92f * tint.a;
        Color rim = foam;
        rim.a = 0.f;
        const int centre = static_cast<int>(mesh.vertices.size());
        mesh.vertices.emplace_back(x, y, 0.f);
        mesh.colors.push_back(core);
        for (int k = 0; k < Ring; ++k) {
            const float angle = 6.2831853f * static_cast<float>(k) / Ring;
            const float cx = std::cos(angle), sy = std::sin(angle);
            // The vertical radii are far smaller than the usual horizontal ones, so the ring reads
            // as a circle seen nearly edge on. The rim's alpha of 0 fades it into the water.
            mesh.vertices.emplace_back(x + innerX * cx, y + 0.06f * sy, 0.f);
            mesh.colors.push_back(core);
            mesh.vertices.emplace_back(x + outerX * cx, y + 0.15f * sy, 0.f);
            mesh.colors.push_back(rim);
        }
        for (int k = 0; k < Ring; ++k) {
            const int in = centre + 1 + 2 * k, out = in + 1;
            // Inner and outer vertices alternate after the centre, hence the step of 2; the modulo
            // joins the last pair to the first.
            const int nextIn = centre + 1 + 2 * ((k + 1) % Ring), nextOut = nextIn + 1;
            mesh.triangles.insert(mesh.triangles.end(),
                                  {centre, in, nextIn, in, out, nextOut, in, nextOut, nextIn});
        }
    }
}

ENGINE_REGISTER(WaterSurface)

} // namespace Tavvik
