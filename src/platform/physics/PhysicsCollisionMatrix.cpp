// Which layers touch: the content's Layers.json pairs with the code's rules over them.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/data/Resources.h"
#include "platform/runtime/Log.h"

namespace Engine {

using namespace PhysicsInternal;

// Box2D asks this for each candidate pair. Shapes without a collider touch nothing, nor do two
// shapes of the same collider. The layers are the copies Flush stores in _layer, so a changed
// object layer counts only from the next flush.
bool Physics2D::Impl::ShouldCollide(b2Fixture* p_a, b2Fixture* p_b) {
    const Collider2D* a = ColliderOf(p_a);
    const Collider2D* b = ColliderOf(p_b);
    return a && b && a != b && !Ignored(a->_layer, b->_layer);
}

// Refilter makes Box2D test existing contacts against the matrix again, which ends those now
// ignored. Pairs that have just become allowed have no contact yet, hence the search afterwards.
void Physics2D::Impl::RefilterAll() {
    for (Collider2D* c : colliders)
        for (b2Fixture* f : c->_fixtures)
            f->Refilter();
    FindNewPairs();
}

    // Refiltered shapes only meet new partners when Box2D next looks for pairs, which it does at
    // the end of a step: look now, so a lifted pair touches in the very next step.
void Physics2D::Impl::FindNewPairs() {
    // Box2D hands out its contact manager only as const. During a step the search is skipped,
    // since the step is working on the same contacts.
    if (!world.IsLocked())
        const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
}

void Physics2D::Impl::RebuildMatrix(const std::array<uint32_t, Layers::Count>& p_content) {
    // Starting from the content each time means a rule that was replaced or cleared leaves no bits
    // behind.
    ignore = p_content;
    for (auto [a, b, on] : codeRules) {
        if (on) {
            // Both rows are written, so the order of the two layers does not matter: ignoring 3
            // and 5 sets bit 5 in row 3 and bit 3 in row 5.
            ignore[static_cast<size_t>(a)] |= 1u << b;
            ignore[static_cast<size_t>(b)] |= 1u << a;
        } else {
            ignore[static_cast<size_t>(a)] &= ~(1u << b);
            ignore[static_cast<size_t>(b)] &= ~(1u << a);
        }
    }
}

void Physics2D::Impl::LoadMatrix() {
    unsigned generation = Resources::Generation();
    // Flush calls this every time, so the file is read again only after the resource generation
    // has changed or a reset cleared matrixLoaded.
    if (matrixLoaded && generation == matrixGeneration)
        return;
    // Filled on the side and stored only once the whole file is read, so a failure halfway leaves
    // the matrix in force untouched. Without a file it stays zero, and only code rules ignore
    // anything.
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
                // A pair may name one layer twice: ["Bird", "Bird"] sets the layer's own bit, so
                // its members pass through each other.
                content[static_cast<size_t>(layers[0])] |= 1u << layers[1];
                content[static_cast<size_t>(layers[1])] |= 1u << layers[0];
            }
        }
    }
    contentMatrix = content;
    matrixLoaded = true;
    matrixGeneration = generation;
    // The matrix must be complete before refiltering, because the search for new pairs calls
    // ShouldCollide at once.
    RebuildMatrix(content);
    RefilterAll();
}

int Physics2D::Impl::ReadLayer(const Json& p_json, LoadContext& p_ctx) {
    if (p_json.is_string()) {
        int layer = Layers::NameToLayer(p_json.get<std::string>());
        if (layer < 0)
            p_ctx.Fail("expected a layer name that Layers.json or the defaults give");
        return layer;
    }
    if (p_json.is_number_integer()) {
        // Read wide and range-checked before narrowing; as a 32-bit int, 4294967299 could pass for
        // layer 3.
        long long layer = p_json.get<long long>();
        if (layer >= 0 && layer < Layers::Count)
            return static_cast<int>(layer);
    }
    p_ctx.Fail("expected a layer name or a layer number from 0 to 31");
}

void Physics2D::IgnoreLayerCollision(int p_layerA, int p_layerB, bool p_ignore) {
    if (p_layerA < 0 || p_layerA >= Layers::Count || p_layerB < 0 || p_layerB >= Layers::Count) {
        Log::Error("Physics2D.IgnoreLayerCollision: layers must be 0 to 31, not " +
                   std::to_string(p_layerA) + " and " + std::to_string(p_layerB));
        return;
    }
    Impl& m = *Get()._impl;
    auto& rules = m.codeRules;
    // Drops an earlier rule for the pair in either order, so the list holds at most one per pair
    // and does not grow with repeated calls.
    rules.erase(std::remove_if(rules.begin(), rules.end(),
                               [&](const auto& r) {
                                   auto [a, b, on] = r;
                                   return (a == p_layerA && b == p_layerB) ||
                                          (a == p_layerB && b == p_layerA);
                               }),
                rules.end());
    // A rule with p_ignore false is stored too, since it has to lift a pair that the content
    // ignores. If the content is read later, LoadMatrix lays these rules over it again.
    rules.emplace_back(p_layerA, p_layerB, p_ignore);
    m.RebuildMatrix(m.contentMatrix);
    m.RefilterAll();
}

bool Physics2D::GetIgnoreLayerCollision(int p_layerA, int p_layerB) {
    if (p_layerA < 0 || p_layerA >= Layers::Count || p_layerB < 0 || p_layerB >= Layers::Count)
        return false;
    Impl& m = *Get()._impl;
    // Lets a question asked before the first step already see the content's pairs.
    m.LoadMatrix();
    return m.Ignored(p_layerA, p_layerB);
}

void Physics2D::ResetSettings() {
    Impl& m = *Get()._impl;
    SetGravity(kDefaultGravity);
    // The rules must go before LoadMatrix, which would apply them again. Clearing matrixLoaded
    // forces the rebuild even if the resource generation is unchanged.
    m.codeRules.clear();
    m.matrixLoaded = false;
    m.LoadMatrix();
}

} // namespace Engine
