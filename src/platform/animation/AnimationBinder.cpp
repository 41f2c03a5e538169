// The clip binder: reads and writes the animated properties of the objects a clip names, and
// samples a whole clip onto an object tree. The clip's data and its reading are in
// AnimationClip.cpp.
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGraphic.h"

namespace Engine {

// ---- writing values ----------------------------------------------------------------------------

namespace {

// The colour an object shows: its interface graphic's, else its sprite's, else its text's.
Color* ColourOf(GameObject* p_object) {
    // The cast also matches classes derived from UIGraphic, and the first match in component order
    // is used. The returned pointer leads into the component, so it must not outlive it.
    for (const auto& c : p_object->components()) {
        if (auto* g = dynamic_cast<UIGraphic*>(c.get()))
            return &g->color;
    }
    if (auto* s = p_object->GetComponent<SpriteRenderer>())
        return &s->color;
    if (auto* t = p_object->GetComponent<TextMesh>())
        return &t->color;
    return nullptr;
}

} // namespace

// Sample reads the current value here when it blends. A property whose component is absent reads
// as 0, which never reaches the object because Set skips the same absent component.
float AnimationBinder::Get(GameObject* o, AnimatedProperty p) {
    using P = AnimatedProperty;
    Transform* t = o->transform();
    switch (p) {
    case P::PositionX:
        return t->localPosition().x;
    case P::PositionY:
        return t->localPosition().y;
    case P::PositionZ:
        return t->localPosition().z;
    case P::ScaleX:
        return t->localScale().x;
    case P::ScaleY:
        return t->localScale().y;
    case P::ScaleZ:
        return t->localScale().z;
    case P::Rotation:
        return t->localRotation();
    case P::ColorR:
    case P::ColorG:
    case P::ColorB:
    case P::ColorA: {
        Color* c = ColourOf(o);
        if (!c)
            return 0.f;
        return p == P::ColorR ? c->r : p == P::ColorG ? c->g : p == P::ColorB ? c->b : c->a;
    }
    case P::Alpha: {
        // A CanvasGroup takes precedence over the object's own colour. Set must test in the same
        // order, or a blend would read one alpha and write another.
        if (auto* g = o->GetComponent<CanvasGroup>())
            return g->alpha;
        Color* c = ColourOf(o);
        return c ? c->a : 0.f;
    }
    case P::Active:
        return o->activeSelf() ? 1.f : 0.f;
    case P::AnchoredX:
    case P::AnchoredY:
    case P::SizeX:
    case P::SizeY: {
        auto* r = o->GetComponent<RectTransform>();
        if (!r)
            return 0.f;
        return p == P::AnchoredX   ? r->anchoredPosition.x
               : p == P::AnchoredY ? r->anchoredPosition.y
               : p == P::SizeX     ? r->sizeDelta.x
                                   : r->sizeDelta.y;
    }
    case P::FillAmount: {
        auto* i = o->GetComponent<Image>();
        return i ? i->fillAmount : 0.f;
    }
    }
    return 0.f;
}

void AnimationBinder::Set(GameObject* o, AnimatedProperty p, float v) {
    using P = AnimatedProperty;
    Transform* t = o->transform();
    switch (p) {
    case P::PositionX:
    case P::PositionY:
    case P::PositionZ: {
        // A curve drives a single axis, so the whole vector is read, one part is changed and the
        // others go back as they were.
        Vector3 pos = t->localPosition();
        (p == P::PositionX ? pos.x : p == P::PositionY ? pos.y : pos.z) = v;
        // An unchanged position is not written again, so a curve that holds still makes no setter
        // call.
        if (pos != t->localPosition())
            t->SetLocalPosition(pos);
        break;
    }
    case P::ScaleX:
    case P::ScaleY:
    case P::ScaleZ: {
        Vector3 s = t->localScale();
        (p == P::ScaleX ? s.x : p == P::ScaleY ? s.y : s.z) = v;
        if (s != t->localScale())
            t->SetLocalScale(s);
        break;
    }
    case P::Rotation:
        if (t->localRotation() != v)
            t->SetLocalRotation(v);
        break;
    case P::ColorR:
    case P::ColorG:
    case P::ColorB:
    case P::ColorA:
        if (Color* c = ColourOf(o))
            (p == P::ColorR ? c->r : p == P::ColorG ? c->g : p == P::ColorB ? c->b : c->a) = v;
        break;
    // Without a CanvasGroup this writes the same float as ColorA, so if a clip animates both, the
    // later curve wins.
    case P::Alpha:
        if (auto* g = o->GetComponent<CanvasGroup>())
            g->alpha = v;
        else if (Color* c = ColourOf(o))
            c->a = v;
        break;
    case P::Active: {
        // A curve can give values between 0 and 1, so they are cut at one half: 0.5 is inactive
        // and 0.51 is active.
        bool active = v > 0.5f;
        if (o->activeSelf() != active)
            o->SetActive(active);
        break;
    }
    case P::AnchoredX:
    case P::AnchoredY:
    case P::SizeX:
    case P::SizeY:
        // All four branches are floats of the component itself, so the conditional picks which one
        // is assigned.
        if (auto* r = o->GetComponent<RectTransform>())
            (p == P::AnchoredX   ? r->anchoredPosition.x
             : p == P::AnchoredY ? r->anchoredPosition.y
             : p == P::SizeX     ? r->sizeDelta.x
                                 : r->sizeDelta.y) = v;
        break;
    case P::FillAmount:
        if (auto* i = o->GetComponent<Image>())
            i->fillAmount = v;
        break;
    }
}

void AnimationBinder::Sample(const AnimationClip& p_clip, GameObject* p_root, float p_time,
                             float p_weight) {
    if (!p_root || p_weight <= 0.f)
        return;
    // Found targets are cached by clip and curve index, not by root. A binder must therefore stay
    // with one root, or it would keep writing to the first root's objects.
    auto& targets = _bindings[&p_clip];
    // Covers the first use of a clip and a changed number of curves; either way all targets are
    // looked up again.
    if (targets.size() != p_clip.curves.size())
        targets.assign(p_clip.curves.size(), Ref<GameObject>());
    for (size_t i = 0; i < p_clip.curves.size(); ++i) {
        const ClipCurve& curve = p_clip.curves[i];
        GameObject* target = targets[i].Get();
        // A target that was not found stays empty and is looked up on each sample, so a part added
        // later is picked up. An empty path means the root itself.
        if (!target) {
            Transform* found =
                curve.path.empty() ? p_root->transform() : p_root->transform()->Find(curve.path);
            if (!found)
                continue; // absent parts of a layout are skipped
            target = found->gameObject();
            targets[i] = target;
        }
        float value = curve.curve.Evaluate(p_time);
        // On and off cannot be mixed, so this property is applied in full from a weight of 0.5 and
        // left alone below it.
        if (curve.property == AnimatedProperty::Active) {
            if (p_weight >= 0.5f)
                Set(target, curve.property, value);
            continue;
        }
        // The blend starts from what the object holds now: from 2 towards 10 at weight 0.25 gives
        // 4. If nothing resets the value, the next sample gives 5.5, so repeated calls close in on
        // the curve. A weight of 1 or more writes the curve's value as it is.
        if (p_weight < 1.f)
            value = Mathf::LerpUnclamped(Get(target, curve.property), value, p_weight);
        Set(target, curve.property, value);
    }
}

// The content name "length" fills the _length member directly; nothing here derives it from the
// curves.
void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) {
    t.Field("wrapMode", &AnimationClip::wrapMode)
        .Field("length", &AnimationClip::_length)
        .Field("curves", &AnimationClip::curves);
}

ENGINE_REGISTER(AnimationClip)

} // namespace Engine
