#pragma once
// The water under the flock: a row of surface points coupled like springs, one small mesh per gap,
// and an edge collider that follows the surface.
#include <memory>
#include <vector>

#include "platform/data/Data.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/runtime/Runtime.h"

namespace Tavvik {

struct WaterLinePart {
    float height = 0;
    float velocity = 0;
    Engine::Ref<Engine::GameObject> pointObject;
    std::shared_ptr<Engine::Mesh> mesh;
    Engine::Vector2 boundsMin;
    Engine::Vector2 boundsMax;
};

class WaterLine : public Engine::Component {
public:
    float velocityDamping = 0.999999f;
    float timeScale = 25.f;
    int Width = 50;
    float Height = 10.f;
    std::shared_ptr<Engine::Material> material;
    Engine::Color color{0, 0, 1, 1};
    std::vector<WaterLinePart> parts;
    int size = 0;
    Engine::Ref<Engine::EdgeCollider2D> m_collider;
    // Where the segments sit among the scene's sprites.
    int m_sortingOrder = 40;
    // Off when something else draws the water over the springs (the smooth surface): the segments
    // keep their meshes and colliders but show nothing.
    bool m_drawSegments = true;

    void Start() override;
    void Update() override;
    // A bird falling through the surface pushes the water under it down.
    void OnTriggerEnter2D(Engine::Collider2D& p_other) override;

    void Splash(int p_index, int p_heightModifier);
    void Splash(Engine::Vector3 p_location, int p_force);
    void Ondulate();
    void Initialize();
    void UpdateMeshVertices(int p_index);
    void InitializeTrianglesAndNormalsForMesh(int p_index);

    static void Reflect(Engine::TypeBuilder<WaterLine>& t);

private:
    std::vector<Engine::Vector2> _colliderPoints;
    std::vector<float> _startHeights; // reused every frame
};

} // namespace Tavvik
