// Bodies and colliders into the world: registration, making bodies and shapes, and taking in
// what the components changed since the last flush.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>

#include "platform/runtime/Log.h"

namespace Engine {

using namespace PhysicsInternal;

Rigidbody2D* Physics2D::Impl::NearestBody(const Collider2D* p_collider) const {
    for (const Transform* t = p_collider->transform(); t; t = t->parent()) {
        auto it = bodyOf.find(t->gameObject());
        if (it != bodyOf.end())
            return it->second;
    }
    return nullptr;
}

// Takes a body or fixtures out of the world now, or right after the step if it is running.
void Physics2D::Impl::DestroyBody(b2Body* p_body) {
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

void Physics2D::Impl::DestroyFixtures(b2Body* p_body, std::vector<b2Fixture*>& p_fixtures) {
    for (b2Fixture* f : p_fixtures) {
        if (!world.IsLocked()) {
            p_body->DestroyFixture(f);
        } else {
            assert(false && "a shape left the physics world during its step");
            if (Collider2D* c = ColliderOf(f))
                ForgetPairs(c);
            f->GetUserData().pointer = 0;
            deadFixtures.emplace_back(p_body, f);
        }
    }
    p_fixtures.clear();
}

// Takes a collider's shapes out of the world; p_keepContacts: they come back at once.
void Physics2D::Impl::Detach(Collider2D* c, bool p_keepContacts) {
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

void Physics2D::Impl::FlushDead() {
    for (auto [body, fixture] : deadFixtures)
        body->DestroyFixture(fixture);
    deadFixtures.clear();
    for (b2Body* body : deadBodies)
        world.DestroyBody(body);
    deadBodies.clear();
}

// ---- registration -----------------------------------------------------------------------------

void Physics2D::AddBody(Rigidbody2D* p_body) {
    Impl& m = *_impl;
    if (p_body->_enlisted.joined())
        return;
    Install();
    p_body->_enlisted.Join(m.bodies, p_body);
    if (!m.bodyOf.emplace(p_body->gameObject(), p_body).second)
        Log::Warning(Describe(p_body, "Rigidbody2D") +
                     ": the object has a body already; this one carries no colliders");
    CreateBody(p_body);
}

void Physics2D::RemoveBody(Rigidbody2D* p_body) {
    Impl& m = *_impl;
    if (!p_body->_enlisted.joined())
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
    p_body->_enlisted.Leave();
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
    if (p_collider->_enlisted.joined())
        return;
    Install();
    p_collider->_attached = false;
    p_collider->_shapeDirty = true;
    p_collider->_enlisted.Join(m.colliders, p_collider);
}

void Physics2D::RemoveCollider(Collider2D* p_collider) {
    Impl& m = *_impl;
    if (!p_collider->_enlisted.joined())
        return;
    m.Detach(p_collider, false);
    p_collider->_enlisted.Leave();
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

namespace {
// The longest move carried through velocity: a frame's worth of flight. A pooled copy spawned
// elsewhere jumps instead of sweeping through everything between.
constexpr float kCarryLimit = 0.5f;
} // namespace

void Physics2D::Flush(bool p_stepFollows) {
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
        if (p.x == rb->_syncedPosition.x && p.y == rb->_syncedPosition.y &&
            angle == rb->_syncedAngle) {
            rb->_carrying = false;
            continue;
        }
        const Vector2 move{p.x - rb->_syncedPosition.x, p.y - rb->_syncedPosition.y};
        // Carried by its parent: it flies there during the step, as if the frame's motion were
        // its own (without drag, which would shorten the move; without a turn, which needs the
        // pose at once).
        if (p_stepFollows && rb->_bodyType != RigidbodyType2D::Static && !rb->_movePosition &&
            angle == rb->_syncedAngle && rb->_drag == 0.f && std::fabs(move.x) <= kCarryLimit &&
            std::fabs(move.y) <= kCarryLimit) {
            rb->_carry = move;
            rb->_carrying = true;
            continue;
        }
        rb->_carrying = false;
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

} // namespace Engine
