#include "platform/physics/Physics2D.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <functional>
#include <new>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <box2d/box2d.h>

#include "platform/physics/Collider2D.h"
#include "platform/data/Data.h"
#include "platform/data/Layers.h"
#include "platform/runtime/Log.h"
#include "platform/physics/Physics2DShapes.h"
#include "platform/data/Resources.h"
#include "platform/physics/Rigidbody2D.h"

namespace Engine {

namespace {

constexpr Vector2 kDefaultGravity{0, -9.81f};
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kDensity = 1.f;

Collider2D* ColliderOf(b2Fixture* p_fixture) {
    return reinterpret_cast<Collider2D*>(p_fixture->GetUserData().pointer);
}

using Pair = std::pair<const Collider2D*, const Collider2D*>;
Pair Key(const Collider2D* p_a, const Collider2D* p_b) {
    return std::less<const Collider2D*>()(p_a, p_b) ? Pair{p_a, p_b} : Pair{p_b, p_a};
}
struct PairHash {
    size_t operator()(const Pair& p) const {
        size_t h = std::hash<const void*>()(p.first);
        return h ^
               (std::hash<const void*>()(p.second) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};

b2BodyType ToBox2D(RigidbodyType2D p_type) {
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

bool Finite(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

std::string Describe(const Component* p_component, const char* p_type) {
    return std::string(p_type) + " on '" +
           (p_component->gameObject() ? p_component->gameObject()->name : "?") + "'";
}

Detail::Affine2 LocalAffine(const Transform* p_t) {
    float r = p_t->localRotation() * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    Vector3 s = p_t->localScale(), p = p_t->localPosition();
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

int Depth(const Transform* p_t) {
    int depth = 0;
    for (const Transform* t = p_t->parent(); t; t = t->parent())
        ++depth;
    return depth;
}

} // namespace

struct Physics2D::Impl final : b2ContactListener, b2ContactFilter {
    b2World world{b2Vec2(kDefaultGravity.x, kDefaultGravity.y)};
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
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
    void ForgetScene() {
        FlushDead();
        touching.clear();
        grace.clear();
        events.clear();
        if (world.GetBodyCount() == 0 && !world.IsLocked()) {
            const b2Vec2 g = world.GetGravity();
            world.~b2World();
            new (&world) b2World(g);
            Configure();
        }
    }

    bool Ignored(int p_a, int p_b) const { return (ignore[static_cast<size_t>(p_a)] >> p_b) & 1u; }

    bool ShouldCollide(b2Fixture* p_a, b2Fixture* p_b) override {
        const Collider2D* a = ColliderOf(p_a);
        const Collider2D* b = ColliderOf(p_b);
        return a && b && a != b && !Ignored(a->_layer, b->_layer);
    }

    void BeginContact(b2Contact* p_contact) override {
        b2Fixture* fa = p_contact->GetFixtureA();
        b2Fixture* fb = p_contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor())
            return;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b || a == b)
            return;
        Pair key = Key(a, b);
        if (++touching[key] != 1)
            return;
        if (grace.erase(key))
            return;
        events.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b)});
    }

    void EndContact(b2Contact* p_contact) override {
        const Collider2D* a = ColliderOf(p_contact->GetFixtureA());
        const Collider2D* b = ColliderOf(p_contact->GetFixtureB());
        if (!a || !b)
            return;
        Pair key = Key(a, b);
        auto it = touching.find(key);
        if (it == touching.end())
            return;
        if (--it->second > 0)
            return;
        touching.erase(it);
        if (rebuilding && (a == rebuilding || b == rebuilding))
            grace.insert(key);
    }

    Rigidbody2D* NearestBody(const Collider2D* p_collider) const {
        for (const Transform* t = p_collider->transform(); t; t = t->parent()) {
            auto it = bodyOf.find(t->gameObject());
            if (it != bodyOf.end())
                return it->second;
        }
        return nullptr;
    }

    b2Body* HostOf(const Collider2D* p_collider) const {
        return p_collider->_rigidbody ? p_collider->_rigidbody->_body : p_collider->_ownBody;
    }

    void RefilterAll() {
        for (Collider2D* c : colliders)
            for (b2Fixture* f : c->_fixtures)
                f->Refilter();
        FindNewPairs();
    }

    // Refiltered shapes only meet new partners when Box2D next looks for pairs, which it does at
    // the end of a step: look now, so a lifted pair touches in the very next step.
    void FindNewPairs() {
        if (!world.IsLocked())
            const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
    }

    void RebuildMatrix(const std::array<uint32_t, Layers::Count>& p_content) {
        ignore = p_content;
        for (auto [a, b, on] : codeRules) {
            if (on) {
                ignore[static_cast<size_t>(a)] |= 1u << b;
                ignore[static_cast<size_t>(b)] |= 1u << a;
            } else {
                ignore[static_cast<size_t>(a)] &= ~(1u << b);
                ignore[static_cast<size_t>(b)] &= ~(1u << a);
            }
        }
    }

    std::array<uint32_t, Layers::Count> contentMatrix{};

    void LoadMatrix() {
        unsigned generation = Resources::Generation();
        if (matrixLoaded && generation == matrixGeneration)
            return;
        std::array<uint32_t, Layers::Count> content{};
        const std::string file = Resources::AssetFile("Layers");
        if (Resources::Exists(file)) {
            const Json& json = Resources::LoadJson(file);
            LoadContext ctx(file);
            if (!json.is_object())
                ctx.Fail("expected an object with \"layers\" and \"ignoreCollisions\"");
            if (auto it = json.find("ignoreCollisions"); it != json.end()) {
                LoadContext::Segment seg(ctx, "ignoreCollisions");
                if (!it->is_array())
                    ctx.Fail("expected a list of layer pairs, such as [[\"Bird\", \"Bird\"]]");
                for (size_t i = 0; i < it->size(); ++i) {
                    LoadContext::Segment item(ctx, std::to_string(i));
                    const Json& pair = (*it)[i];
                    if (!pair.is_array() || pair.size() != 2)
                        ctx.Fail("expected a pair of layers, such as [\"Bird\", \"Bird\"]");
                    int layers[2];
                    for (size_t k = 0; k < 2; ++k) {
                        LoadContext::Segment side(ctx, std::to_string(k));
                        layers[k] = ReadLayer(pair[k], ctx);
                    }
                    content[static_cast<size_t>(layers[0])] |= 1u << layers[1];
                    content[static_cast<size_t>(layers[1])] |= 1u << layers[0];
                }
            }
        }
        contentMatrix = content;
        matrixLoaded = true;
        matrixGeneration = generation;
        RebuildMatrix(content);
        RefilterAll();
    }

    static int ReadLayer(const Json& p_json, LoadContext& p_ctx) {
        if (p_json.is_string()) {
            int layer = Layers::NameToLayer(p_json.get<std::string>());
            if (layer < 0)
                p_ctx.Fail("expected a layer name that Layers.json or the defaults give");
            return layer;
        }
        if (p_json.is_number_integer()) {
            long long layer = p_json.get<long long>();
            if (layer >= 0 && layer < Layers::Count)
                return static_cast<int>(layer);
        }
        p_ctx.Fail("expected a layer name or a layer number from 0 to 31");
    }

    // A collider whose shapes leave without Box2D ending their contacts (a locked world).
    void ForgetPairs(const Collider2D* p_collider) {
        for (auto it = touching.begin(); it != touching.end();)
            it = (it->first.first == p_collider || it->first.second == p_collider)
                     ? touching.erase(it)
                     : std::next(it);
    }

    // Takes a body or fixtures out of the world now, or right after the step if it is running.
    void DestroyBody(b2Body* p_body) {
        if (!world.IsLocked()) {
            world.DestroyBody(p_body); // ends its contacts through EndContact
            return;
        }
        assert(false && "a body left the physics world during its step");
        for (b2Fixture* f = p_body->GetFixtureList(); f; f = f->GetNext()) {
            if (Collider2D* c = ColliderOf(f))
                ForgetPairs(c);
            f->GetUserData().pointer = 0;
        }
        deadFixtures.erase(std::remove_if(deadFixtures.begin(), deadFixtures.end(),
                                          [p_body](const auto& d) { return d.first == p_body; }),
                           deadFixtures.end());
        deadBodies.push_back(p_body);
    }
    void DestroyFixtures(b2Body* p_body, std::vector<b2Fixture*>& p_fixtures) {
        for (b2Fixture* f : p_fixtures) {
            if (!world.IsLocked()) {
                p_body->DestroyFixture(f);
            } else {
                assert(false && "a shape left the physics world during its step");
                if (Collider2D* c = ColliderOf(f))
                    ForgetPairs(c);
                f->GetUserData().pointer = 0;
                deadFixtures.push_back({p_body, f});
            }
        }
        p_fixtures.clear();
    }

    // Takes a collider's shapes out of the world; p_keepContacts: they come back at once.
    void Detach(Collider2D* c, bool p_keepContacts) {
        rebuilding = p_keepContacts ? c : nullptr;
        if (Rigidbody2D* rb = c->_rigidbody) {
            auto& list = rb->_colliders;
            list.erase(std::remove(list.begin(), list.end(), c), list.end());
            rb->_massDirty = true;
            if (rb->_body)
                DestroyFixtures(rb->_body, c->_fixtures);
        } else if (c->_ownBody) {
            DestroyBody(c->_ownBody);
        }
        rebuilding = nullptr;
        if (!p_keepContacts) // an address may come back as another collider
            std::erase_if(grace, [c](const Pair& p) { return p.first == c || p.second == c; });
        c->_fixtures.clear();
        c->_ownBody = nullptr;
        c->_rigidbody = nullptr;
        c->_attached = false;
    }

    void FlushDead() {
        for (auto [body, fixture] : deadFixtures)
            body->DestroyFixture(fixture);
        deadFixtures.clear();
        for (b2Body* body : deadBodies)
            world.DestroyBody(body);
        deadBodies.clear();
    }
};

// ---- the one world ----------------------------------------------------------------------------

Physics2D::Physics2D() : _impl(std::make_unique<Impl>()) {}
Physics2D::~Physics2D() = default;

Physics2D& Physics2D::Get() {
    // Never destroyed: components may leave the world during static destruction at exit.
    static Physics2D* instance = new Physics2D();
    return *instance;
}

void Physics2D::Install() {
    if (Runtime::Exists())
        Runtime::Get().AddSystem(&Get());
}

Vector2 Physics2D::gravity() {
    b2Vec2 g = Get()._impl->world.GetGravity();
    return {g.x, g.y};
}

void Physics2D::SetGravity(Vector2 p_gravity) {
    Get()._impl->world.SetGravity(b2Vec2(p_gravity.x, p_gravity.y));
}

void Physics2D::IgnoreLayerCollision(int p_layerA, int p_layerB, bool p_ignore) {
    if (p_layerA < 0 || p_layerA >= Layers::Count || p_layerB < 0 || p_layerB >= Layers::Count) {
        Log::Error("Physics2D.IgnoreLayerCollision: layers must be 0 to 31, not " +
                   std::to_string(p_layerA) + " and " + std::to_string(p_layerB));
        return;
    }
    Impl& m = *Get()._impl;
    auto& rules = m.codeRules;
    rules.erase(std::remove_if(rules.begin(), rules.end(),
                               [&](const auto& r) {
                                   auto [a, b, on] = r;
                                   return (a == p_layerA && b == p_layerB) ||
                                          (a == p_layerB && b == p_layerA);
                               }),
                rules.end());
    rules.emplace_back(p_layerA, p_layerB, p_ignore);
    m.RebuildMatrix(m.contentMatrix);
    m.RefilterAll();
}

bool Physics2D::GetIgnoreLayerCollision(int p_layerA, int p_layerB) {
    if (p_layerA < 0 || p_layerA >= Layers::Count || p_layerB < 0 || p_layerB >= Layers::Count)
        return false;
    Impl& m = *Get()._impl;
    m.LoadMatrix();
    return m.Ignored(p_layerA, p_layerB);
}

void Physics2D::ResetSettings() {
    Impl& m = *Get()._impl;
    SetGravity(kDefaultGravity);
    m.codeRules.clear();
    m.matrixLoaded = false;
    m.LoadMatrix();
}

Rigidbody2D* Physics2D::NearestBody(const Collider2D* p_collider) const {
    return _impl->NearestBody(p_collider);
}

int Physics2D::bodyCount() {
    return Get()._impl->world.GetBodyCount();
}
int Physics2D::contactCount() {
    return Get()._impl->world.GetContactCount();
}

void Physics2D::AfterSceneUnload() {
    _impl->ForgetScene();
}

void Physics2D::SyncTransforms() {
    Get().Flush();
}

// ---- registration -----------------------------------------------------------------------------

void Physics2D::AddBody(Rigidbody2D* p_body) {
    Impl& m = *_impl;
    if (p_body->_registered)
        return;
    Install();
    p_body->_registered = true;
    p_body->_index = static_cast<int>(m.bodies.size());
    m.bodies.push_back(p_body);
    if (!m.bodyOf.emplace(p_body->gameObject(), p_body).second)
        Log::Warning(Describe(p_body, "Rigidbody2D") +
                     ": the object has a body already; this one carries no colliders");
    CreateBody(p_body);
}

void Physics2D::RemoveBody(Rigidbody2D* p_body) {
    Impl& m = *_impl;
    if (!p_body->_registered)
        return;
    for (Collider2D* c : p_body->_colliders) {
        c->_fixtures.clear(); // they go with the body
        c->_rigidbody = nullptr;
        c->_attached = false;
    }
    p_body->_colliders.clear();
    if (p_body->_body) {
        m.DestroyBody(p_body->_body);
        p_body->_body = nullptr;
    }
    auto it = m.bodyOf.find(p_body->gameObject());
    if (it != m.bodyOf.end() && it->second == p_body) {
        m.bodyOf.erase(it);
        // A second body on the same object takes over.
        for (Rigidbody2D* other : m.bodies)
            if (other != p_body && other->gameObject() == p_body->gameObject()) {
                m.bodyOf.emplace(other->gameObject(), other);
                break;
            }
    }
    size_t index = static_cast<size_t>(p_body->_index);
    m.bodies[index] = m.bodies.back();
    m.bodies[index]->_index = static_cast<int>(index);
    m.bodies.pop_back();
    p_body->_index = -1;
    p_body->_registered = false;
    // A body that comes back (a pooled copy) starts at rest.
    p_body->_pendingVelocity = {};
    p_body->_pendingAngularVelocity = 0;
    p_body->_pendingForce = p_body->_pendingImpulse = {};
    p_body->_pendingTorque = p_body->_pendingAngularImpulse = 0;
    p_body->_movePosition.reset();
    p_body->_moveRotation.reset();
    p_body->_restoreVelocity = p_body->_restoreAngularVelocity = false;
}

void Physics2D::AddCollider(Collider2D* p_collider) {
    Impl& m = *_impl;
    if (p_collider->_registered)
        return;
    Install();
    p_collider->_registered = true;
    p_collider->_attached = false;
    p_collider->_shapeDirty = true;
    p_collider->_index = static_cast<int>(m.colliders.size());
    m.colliders.push_back(p_collider);
}

void Physics2D::RemoveCollider(Collider2D* p_collider) {
    Impl& m = *_impl;
    if (!p_collider->_registered)
        return;
    m.Detach(p_collider, false);
    size_t index = static_cast<size_t>(p_collider->_index);
    m.colliders[index] = m.colliders.back();
    m.colliders[index]->_index = static_cast<int>(index);
    m.colliders.pop_back();
    p_collider->_index = -1;
    p_collider->_registered = false;
}

// ---- bodies -----------------------------------------------------------------------------------

void Physics2D::CreateBody(Rigidbody2D* rb) {
    Impl& m = *_impl;
    if (rb->_body || m.world.IsLocked())
        return; // a locked world gets it at the next flush
    Transform* t = rb->transform();
    Vector3 p = t->position();
    float angle = t->rotation() * Mathf::Deg2Rad;
    if (!Finite(p) || !std::isfinite(angle)) {
        Log::Warning(Describe(rb, "Rigidbody2D") +
                     ": the object's position is not a number; the body starts at 0, 0");
        p = {0, 0, p.z};
        angle = 0;
    }
    b2BodyDef def;
    def.type = ToBox2D(rb->_bodyType);
    def.position.Set(p.x, p.y);
    def.angle = angle;
    def.linearVelocity.Set(rb->_pendingVelocity.x, rb->_pendingVelocity.y);
    def.angularVelocity = rb->_pendingAngularVelocity * Mathf::Deg2Rad;
    def.linearDamping = std::max(0.f, rb->_drag);
    def.angularDamping = std::max(0.f, rb->_angularDrag);
    def.allowSleep = false;
    def.awake = true;
    def.fixedRotation = rb->_fixedRotation;
    def.gravityScale = rb->_gravityScale;
    def.enabled = rb->_simulated;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->_body = m.world.CreateBody(&def);
    rb->_syncedPosition = {p.x, p.y};
    rb->_syncedAngle = angle;
    rb->_syncedVersion = t->version();
    rb->_massDirty = true;
    ApplyMass(rb);
    b2Body* body = rb->_body;
    if (rb->_pendingForce != Vector2{})
        body->ApplyForceToCenter(b2Vec2(rb->_pendingForce.x, rb->_pendingForce.y), true);
    if (rb->_pendingImpulse != Vector2{})
        body->ApplyLinearImpulseToCenter(b2Vec2(rb->_pendingImpulse.x, rb->_pendingImpulse.y),
                                         true);
    if (rb->_pendingTorque != 0)
        body->ApplyTorque(rb->_pendingTorque, true);
    if (rb->_pendingAngularImpulse != 0)
        body->ApplyAngularImpulse(rb->_pendingAngularImpulse, true);
    rb->_pendingForce = rb->_pendingImpulse = {};
    rb->_pendingTorque = rb->_pendingAngularImpulse = 0;
}

void Physics2D::ApplyMass(Rigidbody2D* rb) {
    b2Body* body = rb->_body;
    if (!body || _impl->world.IsLocked())
        return;
    rb->_massDirty = false;
    body->ResetMassData();
    if (rb->_bodyType != RigidbodyType2D::Dynamic)
        return;
    // The body weighs what its mass field says; the shapes only give the centre and the spread.
    b2MassData md;
    body->GetMassData(&md);
    float mass = std::max(rb->_mass, 1e-4f);
    float k = md.mass > 0 ? mass / md.mass : 1.f;
    float offset = b2Dot(md.center, md.center);
    float centralInertia = k * (md.I - md.mass * offset);
    md.mass = mass;
    // Too little spread for the solver to turn the body: it keeps its rotation.
    md.I = centralInertia > 1e-6f * (1.f + mass * offset) ? centralInertia + mass * offset : 0.f;
    body->SetMassData(&md);
}

void Physics2D::ApplyBodyType(Rigidbody2D* rb) {
    if (!rb->_body)
        return;
    if (_impl->world.IsLocked()) {
        assert(false && "a body changed type during the step");
        return;
    }
    rb->_body->SetType(ToBox2D(rb->_bodyType));
    ApplyMass(rb);
}

void Physics2D::ApplySimulated(Rigidbody2D* rb) {
    b2Body* body = rb->_body;
    if (!body || body->IsEnabled() == rb->_simulated)
        return;
    if (_impl->world.IsLocked()) {
        assert(false && "a body was switched during the step");
        return;
    }
    if (rb->_simulated) {
        // Start from wherever the Transform was moved to while the body was off.
        Transform* t = rb->transform();
        Vector3 p = t->position();
        float angle = t->rotation() * Mathf::Deg2Rad;
        if (Finite(p) && std::isfinite(angle))
            Teleport(rb, {p.x, p.y}, angle);
        rb->_syncedVersion = t->version();
    }
    body->SetEnabled(rb->_simulated);
}

void Physics2D::Teleport(Rigidbody2D* rb, Vector2 p_position, float p_radians) {
    if (!rb->_body)
        return;
    rb->_syncedPosition = p_position;
    rb->_syncedAngle = p_radians;
    if (_impl->world.IsLocked()) {
        assert(false && "a body was moved during the step");
        return;
    }
    rb->_body->SetTransform(b2Vec2(p_position.x, p_position.y), p_radians);
}

// ---- taking in changes ------------------------------------------------------------------------

namespace {

// The map from a collider's local space into its host body's frame: the body's object scale, then
// the local transforms from the body's object down to the collider's. Only local values are used,
// so moving the body does not disturb it.
Detail::Affine2 ToBodyFrame(const Collider2D* c, const Transform* p_frame) {
    Vector3 s = p_frame->lossyScale();
    Detail::Affine2 chain;
    for (const Transform* t = c->transform(); t && t != p_frame; t = t->parent())
        chain = Detail::Compose(LocalAffine(t), chain);
    return Detail::Compose(Detail::Affine2{s.x, 0, 0, s.y, 0, 0}, chain);
}

} // namespace

void Physics2D::Flush() {
    Impl& m = *_impl;
    if (m.world.IsLocked())
        return;
    m.LoadMatrix();

    // Bodies follow Transforms that were moved since the last step.
    for (Rigidbody2D* rb : m.bodies) {
        if (!rb->_body)
            CreateBody(rb);
        if (!rb->_body || !rb->_simulated)
            continue;
        Transform* t = rb->transform();
        if (t->version() == rb->_syncedVersion)
            continue;
        rb->_syncedVersion = t->version();
        Vector3 p = t->position();
        float angle = t->rotation() * Mathf::Deg2Rad;
        if (!Finite(p) || !std::isfinite(angle))
            continue;
        if (p.x != rb->_syncedPosition.x || p.y != rb->_syncedPosition.y ||
            angle != rb->_syncedAngle)
            Teleport(rb, {p.x, p.y}, angle);
    }

    bool refiltered = false;
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        Collider2D* c = m.colliders[i];
        // Attachment: the nearest enabled body above, which a new parent or body may change.
        Rigidbody2D* want = m.NearestBody(c);
        if (!c->_attached || want != c->_rigidbody) {
            m.Detach(c, true);
            c->_rigidbody = want;
            c->_attached = true;
            c->_shapeDirty = true;
            if (want) {
                want->_colliders.push_back(c);
                want->_massDirty = true;
            }
        }
        Transform* t = c->transform();
        if (!want && !c->_ownBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            Vector3 p = t->position();
            float angle = t->rotation() * Mathf::Deg2Rad;
            if (!Finite(p) || !std::isfinite(angle))
                p = {0, 0, 0}, angle = 0;
            def.position.Set(p.x, p.y);
            def.angle = angle;
            def.userData.pointer = reinterpret_cast<uintptr_t>(c);
            c->_ownBody = m.world.CreateBody(&def);
            c->_syncedPosition = {p.x, p.y};
            c->_syncedAngle = angle;
            c->_syncedVersion = t->version();
        } else if (!want && t->version() != c->_syncedVersion) {
            // A collider without a body goes wherever its Transform goes.
            c->_syncedVersion = t->version();
            Vector3 p = t->position();
            float angle = t->rotation() * Mathf::Deg2Rad;
            if (Finite(p) && std::isfinite(angle) &&
                (p.x != c->_syncedPosition.x || p.y != c->_syncedPosition.y ||
                 angle != c->_syncedAngle)) {
                c->_syncedPosition = {p.x, p.y};
                c->_syncedAngle = angle;
                c->_ownBody->SetTransform(b2Vec2(p.x, p.y), angle);
            }
        }
        b2Body* host = m.HostOf(c);
        if (!host)
            continue;

        int layer = std::clamp(c->gameObject()->layer, 0, Layers::Count - 1);
        if (layer != c->_layer) {
            c->_layer = layer;
            for (b2Fixture* f : c->_fixtures)
                f->Refilter();
            refiltered = true;
        }

        // Only a move of the collider, or of its body's object, can change how it sits on the body.
        Transform* frame = want ? want->transform() : t;
        if (!c->_shapeDirty && t->version() == c->_shapeVersion &&
            frame->version() == c->_frameVersion)
            continue;
        c->_shapeVersion = t->version();
        c->_frameVersion = frame->version();
        Detail::Affine2 toBody = ToBodyFrame(c, frame);
        float packed[6] = {toBody.a, toBody.b, toBody.c, toBody.d, toBody.tx, toBody.ty};
        if (!c->_shapeDirty && std::equal(packed, packed + 6, c->_toBody))
            continue;
        std::copy(packed, packed + 6, c->_toBody);
        c->_shapeDirty = false;

        Detail::ShapeList list;
        c->BuildShapes(toBody, list);
        if (list.shapes.empty() && !c->_warned) {
            Log::Warning(Describe(c, "collider") +
                         ": its shape is too small or has too few points to collide");
            c->_warned = true;
        } else if (!list.shapes.empty()) {
            c->_warned = false;
        }
        bool sameLayout = list.shapes.size() == c->_fixtures.size();
        for (size_t k = 0; sameLayout && k < list.shapes.size(); ++k)
            sameLayout = std::visit([](const b2Shape& s) { return s.GetType(); }, list.shapes[k]) ==
                         c->_fixtures[k]->GetType();
        if (sameLayout && !list.shapes.empty()) {
            // Same kinds of shapes: change them in place so that touching pairs stay touching.
            for (size_t k = 0; k < list.shapes.size(); ++k) {
                b2Fixture* f = c->_fixtures[k];
                std::visit(
                    [f](const auto& s) {
                        *static_cast<std::decay_t<decltype(s)>*>(f->GetShape()) = s;
                    },
                    list.shapes[k]);
                f->SetSensor(c->_isTrigger);
                f->SetFriction(c->_friction);
                f->SetRestitution(c->_bounciness);
            }
            host->SetTransform(host->GetPosition(),
                               host->GetAngle()); // refreshes the shapes' bounds
        } else {
            m.rebuilding = c;
            m.DestroyFixtures(host, c->_fixtures);
            m.rebuilding = nullptr;
            for (const Detail::Shape& shape : list.shapes) {
                b2FixtureDef def;
                def.shape = std::visit([](const b2Shape& s) { return &s; }, shape);
                def.density = kDensity;
                def.friction = c->_friction;
                def.restitution = c->_bounciness;
                def.isSensor = c->_isTrigger;
                def.userData.pointer = reinterpret_cast<uintptr_t>(c);
                c->_fixtures.push_back(host->CreateFixture(&def));
            }
        }
        if (want)
            want->_massDirty = true;
    }

    if (refiltered)
        m.FindNewPairs();
    for (Rigidbody2D* rb : m.bodies)
        if (rb->_massDirty)
            ApplyMass(rb);
}

// ---- the step ---------------------------------------------------------------------------------

void Physics2D::FixedStep(float p_dt) {
    Impl& m = *_impl;
    if (p_dt <= 0)
        return;
    Flush();

    // Moves asked for with MovePosition / MoveRotation happen through velocity during this step.
    for (Rigidbody2D* rb : m.bodies) {
        b2Body* body = rb->_body;
        if (!body || !rb->_simulated)
            continue;
        if (rb->_movePosition) {
            b2Vec2 v = body->GetLinearVelocity();
            rb->_savedVelocity = {v.x, v.y};
            rb->_restoreVelocity = true;
            Vector2 d = (*rb->_movePosition - rb->_syncedPosition) / p_dt;
            body->SetLinearVelocity(b2Vec2(d.x, d.y));
            rb->_movePosition.reset();
        }
        if (rb->_moveRotation) {
            rb->_savedAngularVelocity = body->GetAngularVelocity();
            rb->_restoreAngularVelocity = true;
            body->SetAngularVelocity((*rb->_moveRotation * Mathf::Deg2Rad - rb->_syncedAngle) /
                                     p_dt);
            rb->_moveRotation.reset();
        }
    }

    m.world.Step(p_dt, kVelocityIterations, kPositionIterations);
    m.FlushDead();
    m.grace.clear();

    // Poses back to the Transforms, parents before children so that nested bodies land right.
    std::vector<std::pair<int, Rigidbody2D*>> order;
    order.reserve(m.bodies.size());
    for (Rigidbody2D* rb : m.bodies) {
        b2Body* body = rb->_body;
        if (!body || !rb->_simulated)
            continue;
        if (rb->_restoreVelocity)
            body->SetLinearVelocity(b2Vec2(rb->_savedVelocity.x, rb->_savedVelocity.y));
        if (rb->_restoreAngularVelocity)
            body->SetAngularVelocity(rb->_savedAngularVelocity);
        rb->_restoreVelocity = rb->_restoreAngularVelocity = false;
        if (rb->_bodyType != RigidbodyType2D::Static)
            order.emplace_back(Depth(rb->transform()), rb);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto [depth, rb] : order) {
        Transform* t = rb->transform();
        b2Vec2 p = rb->_body->GetPosition();
        float angle = rb->_body->GetAngle();
        bool moved = p.x != rb->_syncedPosition.x || p.y != rb->_syncedPosition.y;
        bool turned = angle != rb->_syncedAngle;
        bool shifted = t->version() != rb->_syncedVersion; // a parent body moved it
        if (moved || shifted)
            t->SetPosition({p.x, p.y, t->position().z});
        if (turned || shifted)
            t->SetRotation(angle * Mathf::Rad2Deg);
        rb->_syncedPosition = {p.x, p.y};
        rb->_syncedAngle = angle;
        rb->_syncedVersion = t->version();
    }

    // Trigger callbacks, outside Box2D: they may change anything.
    std::vector<Impl::Event> events;
    events.swap(m.events);
    auto live = [&m](Collider2D* c) {
        if (!c || !c->isActiveAndEnabled() || !c->_attached || c->_fixtures.empty())
            return false;
        b2Body* host = m.HostOf(c);
        return host && host->IsEnabled();
    };
    auto deliver = [](Collider2D* p_self, Collider2D* p_other) {
        std::vector<Ref<Component>> targets;
        for (const auto& comp : p_self->gameObject()->components())
            targets.emplace_back(comp.get());
        Rigidbody2D* rb = p_self->_rigidbody;
        if (rb && rb->gameObject() != p_self->gameObject())
            for (const auto& comp : rb->gameObject()->components())
                targets.emplace_back(comp.get());
        Ref<Collider2D> other(p_other);
        for (const Ref<Component>& target : targets) {
            Component* comp = target.Get();
            if (!comp || !comp->isActiveAndEnabled())
                continue;
            if (!other)
                return;
            comp->OnTriggerEnter2D(*other);
        }
    };
    for (const Impl::Event& e : events) {
        if (!live(e.a.Get()) || !live(e.b.Get()))
            continue;
        deliver(e.a.Get(), e.b.Get());
        if (!live(e.a.Get()) || !live(e.b.Get()))
            continue;
        deliver(e.b.Get(), e.a.Get());
    }
}

// ---- queries ----------------------------------------------------------------------------------

namespace {

struct QueryAll final : b2QueryCallback {
    std::function<bool(b2Fixture*)> accept;
    std::vector<Collider2D*> found;
    bool first = false;
    bool ReportFixture(b2Fixture* p_fixture) override {
        Collider2D* c = ColliderOf(p_fixture);
        if (!c || !accept(p_fixture))
            return true;
        if (std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return !first;
    }
};

} // namespace

static bool InMask(int p_mask, int p_layer) {
    return (p_mask >> p_layer) & 1;
}

Collider2D* Physics2D::OverlapPoint(Vector2 p_point, int p_layerMask) {
    Physics2D& self = Get();
    self.Flush();
    QueryAll q;
    q.first = true;
    b2Vec2 p(p_point.x, p_point.y);
    q.accept = [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        return InMask(p_layerMask, c->_layer) && f->TestPoint(p);
    };
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    self._impl->world.QueryAABB(&q, box);
    return q.found.empty() ? nullptr : q.found.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 p_center, float p_radius,
                                                     int p_layerMask) {
    Physics2D& self = Get();
    self.Flush();
    QueryAll q;
    b2CircleShape circle;
    circle.m_p.Set(p_center.x, p_center.y);
    circle.m_radius = std::max(p_radius, 0.f);
    b2Transform identity;
    identity.SetIdentity();
    q.accept = [&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        if (!InMask(p_layerMask, c->_layer))
            return false;
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child)
            if (b2TestOverlap(&circle, 0, f->GetShape(), child, identity,
                              f->GetBody()->GetTransform()))
                return true;
        return false;
    };
    b2AABB box;
    box.lowerBound = circle.m_p - b2Vec2(circle.m_radius, circle.m_radius);
    box.upperBound = circle.m_p + b2Vec2(circle.m_radius, circle.m_radius);
    self._impl->world.QueryAABB(&q, box);
    return q.found;
}

Collider2D* Physics2D::OverlapCircle(Vector2 p_center, float p_radius, int p_layerMask) {
    std::vector<Collider2D*> all = OverlapCircleAll(p_center, p_radius, p_layerMask);
    return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2D::Raycast(Vector2 p_origin, Vector2 p_direction, float p_distance,
                                int p_layerMask) {
    Physics2D& self = Get();
    self.Flush();
    RaycastHit2D hit;
    Vector2 dir = p_direction.normalized();
    if (dir == Vector2{} || !(p_distance > 0))
        return hit;
    float length = std::isfinite(p_distance) ? p_distance : 1e6f;
    struct Ray final : b2RayCastCallback {
        int mask = 0;
        RaycastHit2D* hit = nullptr;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider2D* c = ColliderOf(f);
            if (!c || !InMask(mask, c->_layer))
                return -1.f; // look through it
            hit->collider = c;
            hit->point = {point.x, point.y};
            hit->normal = {normal.x, normal.y};
            hit->fraction = fraction;
            return fraction; // only nearer hits from now on
        }
    } ray;
    ray.mask = p_layerMask;
    ray.hit = &hit;
    Vector2 end = p_origin + dir * length;
    self._impl->world.RayCast(&ray, b2Vec2(p_origin.x, p_origin.y), b2Vec2(end.x, end.y));
    if (hit)
        hit.distance = hit.fraction * length;
    return hit;
}

} // namespace Engine
