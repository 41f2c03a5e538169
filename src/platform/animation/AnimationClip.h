#pragma once
// A clip of keyed curves on the objects below the one that plays it: position, scale, rotation,
// colour, opacity, active state, and an interface object's anchored position, size and fill.
// Clips are assets: content/assets/animations/NAME.json, loaded as "animations/NAME".
//
//   { "type": "AnimationClip", "wrapMode": "Once", "length": 1.0,
//     "curves": [
//       { "path": "Panel", "property": "scale", "keys": [[0, 0], [0.25, 1.1], [0.35, 1]] },
//       { "path": "Panel/Glow", "property": "rotation", "keys": [[0, 0], [4, -360]],
//         "interpolation": "Linear" },
//       { "path": "Title", "property": "color", "keys": [[0, "#ffffff00"], [0.5, "#ffffffff"]] },
//       { "path": "Coins", "property": "active", "keys": [[0, false], [0.6, true]] } ] }
//
// Properties: position, scale (a number scales x and y alike), rotation (degrees about z),
// anchoredPosition, sizeDelta (vectors, or one part as "position.x"), color (or "color.a"),
// alpha (the object's CanvasGroup, else its graphic's or sprite's colour), fillAmount (an
// image's), active. Keys are [time, value] or [time, value, inTangent, outTangent];
// interpolation is "Smooth" (the default: no overshoot, flat at the ends and at turns),
// "Linear", "Flat" (eased at every key) or "Constant" (steps; always so for active).
// The length is the last key's time unless given.
#include <map>
#include <string>
#include <vector>

#include "platform/data/CurveData.h"
#include "platform/data/Data.h"

namespace Engine {

class GameObject;

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

enum class AnimatedProperty {
    PositionX,
    PositionY,
    PositionZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Rotation,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Alpha,
    Active,
    AnchoredX,
    AnchoredY,
    SizeX,
    SizeY,
    FillAmount
};

struct ClipCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::PositionX;
    AnimationCurve curve;
};

class AnimationClip final : public Asset {
public:
    WrapMode wrapMode = WrapMode::Once;
    std::vector<ClipCurve> curves;

    // Seconds: the given length, or the last key's time.
    float length() const;
    void SetLength(float p_seconds) { _length = p_seconds; }
    // Loop and PingPong clips repeat.
    bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }
    // The clip's own name: the last part of its asset name ("animations/Pop" is "Pop").
    std::string clipName() const;
    void AddCurve(const std::string& p_path, AnimatedProperty p_property, AnimationCurve p_curve) {
        curves.push_back({p_path, p_property, std::move(p_curve)});
    }

    // A clip time for a running time, by a wrap mode (Default: the clip's own).
    float WrapTime(float p_time, WrapMode p_mode = WrapMode::Default) const;

    static void Reflect(TypeBuilder<AnimationClip>& t);

private:
    float _length = 0.f;
};

// Finds the objects a clip's curves name below a root, once, and writes sampled values to them.
// Animation and Animator keep one each.
class AnimationBinder {
public:
    // Writes the clip at p_time (seconds, already wrapped) onto the tree at p_root. A weight
    // below 1 blends from the values the objects hold now (cross-fades).
    void Sample(const AnimationClip& p_clip, GameObject* p_root, float p_time,
                float p_weight = 1.f);
    void Clear() { _bindings.clear(); }

    static float Get(GameObject* p_object, AnimatedProperty p_property);
    static void Set(GameObject* p_object, AnimatedProperty p_property, float p_value);

private:
    std::map<const AnimationClip*, std::vector<Ref<GameObject>>> _bindings;
};

template <> struct DataKind<std::vector<ClipCurve>> {
    static void Read(const Json& j, std::vector<ClipCurve>& v, LoadContext& c);
};

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::WrapMode, {"Default", Engine::WrapMode::Default},
                     {"Once", Engine::WrapMode::Once}, {"Loop", Engine::WrapMode::Loop},
                     {"PingPong", Engine::WrapMode::PingPong},
                     {"ClampForever", Engine::WrapMode::ClampForever})
