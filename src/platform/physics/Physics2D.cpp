// The one world and its fixed step; the other files of the world are named in PhysicsWorld.h.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace Engine {

using namespace PhysicsInternal;

// Forgets what the old scene left: contacts and pairs remembered by address (an address may
// come back as another collider), queued events, and, once no body is left, the world's own
// pair tree and proxies, which would otherwise order the next scene's contacts differently.
void Physics2D::Impl::ForgetScene() {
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

// ---- the one world ----------------------------------------------------------------------------

Physics2D::Physics2D() : RuntimeSystem(SystemOrder::Physics), _impl(std::make_unique<Impl>()) {}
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

// ---- the step ---------------------------------------------------------------------------------

void Physics2D::FixedStep(float p_dt) {
    Impl& m = *_impl;
    if (p_dt <= 0)
        return;
    Flush(true);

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
        if (rb->_carrying) {
            b2Vec2 v = body->GetLinearVelocity();
            body->SetLinearVelocity(b2Vec2(v.x + rb->_carry.x / p_dt, v.y + rb->_carry.y / p_dt));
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
        if (rb->_carrying) {
            // The carried move was the frame's, not the body's own speed.
            b2Vec2 v = body->GetLinearVelocity();
            body->SetLinearVelocity(b2Vec2(v.x - rb->_carry.x / p_dt, v.y - rb->_carry.y / p_dt));
            rb->_carrying = false;
        }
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

} // namespace Engine
