#pragma once
// The Box2D world behind Physics2D and what its files share: the collision matrix
// (PhysicsCollisionMatrix.cpp), contact tracking (PhysicsContacts.cpp), taking the components'
// changes into the world (PhysicsBodySync.cpp), the step (Physics2D.cpp) and the queries
// (PhysicsQueries.cpp). Never create or destroy bodies inside a contact callback: Box2D's world is
// locked during the step, so removals are queued and applied right after it.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "platform/data/Data.h"
#include "platform/data/Layers.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Physics2DShapes.h"
#include "platform/physics/Rigidbody2D.h"

namespace Engine {

namespace PhysicsInternal {

inline constexpr Vector2 kDefaultGravity{0, -9.81f};
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;
inline constexpr float kDensity = 1.f;

inline Collider2D* ColliderOf(b2Fixture* p_fixture) {
    // Box2D keeps a fixture's user data as an integer wide enough for a pointer.
    return reinterpret_cast<Collider2D*>( // NOLINT(performance-no-int-to-ptr)
        p_fixture->GetUserData().pointer);
}

using Pair = std::pair<const Collider2D*, const Collider2D*>;
inline Pair Key(const Collider2D* p_a, const Collider2D* p_b) {
    return std::less<const Collider2D*>()(p_a, p_b) ? Pair{p_a, p_b} : Pair{p_b, p_a};
}
struct PairHash {
    size_t operator()(const Pair& p) const {
        size_t h = std::hash<const void*>()(p.first);
        return h ^
               (std::hash<const void*>()(p.second) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};

inline b2BodyType ToBox2D(RigidbodyType2D p_type) {
    switch (p_type) {
    case RigidbodyType2D::Dynamic:
        return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    }
    return b2_dynamicBody;
}

inline bool Finite(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

inline std::string Describe(const Component* p_component, const char* p_type) {
    return std::string(p_type) + " on '" +
           (p_component->gameObject() ? p_component->gameObject()->name : "?") + "'";
}

inline Detail::Affine2 LocalAffine(const Transform* p_t) {
    float r = p_t->localRotation() * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    Vector3 s = p_t->localScale(), p = p_t->localPosition();
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

inline int Depth(const Transform* p_t) {
    int depth = 0;
    for (const Transform* t = p_t->parent(); t; t = t->parent())
        ++depth;
    return depth;
}

} // namespace PhysicsInternal

struct Physics2D::Impl final : b2ContactListener, b2ContactFilter {
    using Pair = PhysicsInternal::Pair;
    using PairHash = PhysicsInternal::PairHash;

    b2World world{b2Vec2(PhysicsInternal::kDefaultGravity.x, PhysicsInternal::kDefaultGravity.y)};
    // Every enabled body and collider; a leaver's place goes to the last one.
    InstanceList<Rigidbody2D> bodies{InstanceList<Rigidbody2D>::Order::Any};
    InstanceList<Collider2D> colliders{InstanceList<Collider2D>::Order::Any};
    std::unordered_map<const GameObject*, Rigidbody2D*> bodyOf;

    // Bit b of ignore[a]: layers a and b never touch.
    std::array<uint32_t, Layers::Count> ignore{};
    std::vector<std::tuple<int, int, bool>> codeRules; // applied over the content's pairs
    bool matrixLoaded = false;
    unsigned matrixGeneration = 0;

    // Fixture pairs touching per collider pair: a collider with several shapes enters once.
    std::unordered_map<Pair, int, PairHash> touching;
    // Pairs whose shapes were rebuilt while touching: they do not enter again when they touch on.
    std::unordered_set<Pair, PairHash> grace;
    const Collider2D* rebuilding = nullptr;
    struct Event {
        Ref<Collider2D> a, b;
    };
    std::vector<Event> events;
    // Removed while the world was locked: destroyed right after the step.
    std::vector<b2Body*> deadBodies;
    std::vector<std::pair<b2Body*, b2Fixture*>> deadFixtures;

    Impl() { Configure(); }

    void Configure() {
        world.SetAllowSleeping(false);
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    // Forgets what the old scene left: contacts and pairs remembered by address (an address may
    // come back as another collider), queued events, and, once no body is left, the world's own
    // pair tree and proxies, which would otherwise order the next scene's contacts differently.
    void ForgetScene();

    bool Ignored(int p_a, int p_b) const { return (ignore[static_cast<size_t>(p_a)] >> p_b) & 1u; }

    bool ShouldCollide(b2Fixture* p_a, b2Fixture* p_b) override;

    void BeginContact(b2Contact* p_contact) override;

    void EndContact(b2Contact* p_contact) override;

    Rigidbody2D* NearestBody(const Collider2D* p_collider) const;

    b2Body* HostOf(const Collider2D* p_collider) const {
        return p_collider->_rigidbody ? p_collider->_rigidbody->_body : p_collider->_ownBody;
    }

    void RefilterAll();

    // Refiltered shapes only meet new partners when Box2D next looks for pairs, which it does at
    // the end of a step: look now, so a lifted pair touches in the very next step.
    void FindNewPairs();

    void RebuildMatrix(const std::array<uint32_t, Layers::Count>& p_content);

    std::array<uint32_t, Layers::Count> contentMatrix{};

    void LoadMatrix();

    static int ReadLayer(const Json& p_json, LoadContext& p_ctx);

    // A collider whose shapes leave without Box2D ending their contacts (a locked world).
    void ForgetPairs(const Collider2D* p_collider);

    // Takes a body or fixtures out of the world now, or right after the step if it is running.
    void DestroyBody(b2Body* p_body);
    void DestroyFixtures(b2Body* p_body, std::vector<b2Fixture*>& p_fixtures);

    // Takes a collider's shapes out of the world; p_keepContacts: they come back at once.
    void Detach(Collider2D* c, bool p_keepContacts);

    void FlushDead();
};

} // namespace Engine
