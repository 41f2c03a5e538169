// Trigger contacts: collider pairs that start touching, counted over their shapes.
#include "platform/physics/PhysicsWorld.h"


namespace Engine {

using namespace PhysicsInternal;

void Physics2D::Impl::BeginContact(b2Contact* p_contact) {
    b2Fixture* fa = p_contact->GetFixtureA();
    b2Fixture* fb = p_contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor())
        return;
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b || a == b)
        return;
    Pair key = Key(a, b);
    // Counts shape pairs. With two shapes against one, the first contact makes the count 1 and
    // goes on, the second makes it 2 and stops here.
    if (++touching[key] != 1)
        return;
    // A pair still marked from a rebuild was touching before, so no event is queued. Erasing the
    // mark lets a later separation and new touch report again.
    if (grace.erase(key))
        return;
    events.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b)});
}

void Physics2D::Impl::EndContact(b2Contact* p_contact) {
    const Collider2D* a = ColliderOf(p_contact->GetFixtureA());
    const Collider2D* b = ColliderOf(p_contact->GetFixtureB());
    if (!a || !b)
        return;
    Pair key = Key(a, b);
    auto it = touching.find(key);
    // A miss is normal: BeginContact does not count two solid shapes, and ForgetPairs may have
    // dropped the pair already.
    if (it == touching.end())
        return;
    if (--it->second > 0)
        return;
    touching.erase(it);
    if (rebuilding && (a == rebuilding || b == rebuilding))
        grace.insert(key);
}

    // A collider whose shapes leave without Box2D ending their contacts (a locked world).
void Physics2D::Impl::ForgetPairs(const Collider2D* p_collider) {
    for (auto it = touching.begin(); it != touching.end();)
        it = (it->first.first == p_collider || it->first.second == p_collider)
                 ? touching.erase(it)
                 : std::next(it);
}

} // namespace Engine
