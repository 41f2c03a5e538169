/*
 * Turns the JSON form of a clip's curves into ClipCurve entries and maps a running time to a
 * moment in the clip. Reading looks the property name up in a table, splits a key's value into one
 * number per part, and builds a separate curve for each part in use. Tangents come from the keys
 * or, once a curve's keys are all read, from its interpolation. The reader relies on
 * LoadContext::Fail not returning, since the code after a failed check goes on as if it had
 * passed. Curve times are seconds, and length() depends on the key order that reading enforces.
 */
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

namespace {

// How tangents are filled in for a curve whose keys give none.
enum class Interpolation { Smooth, Linear, Flat, Constant };

// A name content may use and the numbers it drives. The order of parts matters: KeyValue returns
// its values in the same order and the reader pairs the two by index.
struct PropertyName {
    const char* name;
    std::vector<AnimatedProperty> parts; // one for a number, several for a vector or colour
    // Sends the key's value through the Color reader instead of the number and vector rules.
    bool colour = false;
};

const std::vector<PropertyName>& PropertyNames() {
    using P = AnimatedProperty;
    // Built on the first call and kept from then on, so the pointer the curve reader takes into
    // this table stays valid.
    static const std::vector<PropertyName> names = {
        {"position", {P::PositionX, P::PositionY, P::PositionZ}},
        {"position.x", {P::PositionX}},
        {"position.y", {P::PositionY}},
        {"position.z", {P::PositionZ}},
        {"scale", {P::ScaleX, P::ScaleY, P::ScaleZ}},
        {"scale.x", {P::ScaleX}},
        {"scale.y", {P::ScaleY}},
        {"scale.z", {P::ScaleZ}},
        {"rotation", {P::Rotation}},
        {"rotation.z", {P::Rotation}},
        {"color", {P::ColorR, P::ColorG, P::ColorB, P::ColorA}, true},
        {"color.r", {P::ColorR}},
        {"color.g", {P::ColorG}},
        {"color.b", {P::ColorB}},
        {"color.a", {P::ColorA}},
        {"alpha", {P::Alpha}},
        {"active", {P::Active}},
        {"anchoredPosition", {P::AnchoredX, P::AnchoredY}},
        {"anchoredPosition.x", {P::AnchoredX}},
        {"anchoredPosition.y", {P::AnchoredY}},
        {"sizeDelta", {P::SizeX, P::SizeY}},
        {"sizeDelta.x", {P::SizeX}},
        {"sizeDelta.y", {P::SizeY}},
        {"fillAmount", {P::FillAmount}},
    };
    return names;
}

// Tangents that pass through the keys without overshooting them: flat at the ends and at turns,
// otherwise the neighbours' slope, limited so a rising run keeps rising (Fritsch-Carlson).
void SmoothTangents(std::vector<Keyframe>& k) {
    for (size_t i = 0; i < k.size(); ++i) {
        float t = 0.f;
        if (i > 0 && i + 1 < k.size()) {
            // Slopes of the runs before and after the key. Two keys may share a time, and the
            // floor of 1e-6 keeps that gap from dividing by zero.
            float dl = (k[i].value - k[i - 1].value) / std::max(1e-6f, k[i].time - k[i - 1].time);
            float dr = (k[i + 1].value - k[i].value) / std::max(1e-6f, k[i + 1].time - k[i].time);
            // The product is positive only if both runs go the same way. For values 0, 1.1, 1 the
            // middle key is a turn, so t stays 0 and the curve does not rise above 1.1 there.
            if (dl * dr > 0) {
                t = (k[i + 1].value - k[i - 1].value) /
                    std::max(1e-6f, k[i + 1].time - k[i - 1].time);
                // For keys (0, 0), (1, 1), (2, 10) the slopes are 1 and 9 and the slope across
                // both is 5. The limit is 3 * 1 = 3, so the middle key gets 3.
                float limit = 3.f * std::min(std::fabs(dl), std::fabs(dr));
                t = std::clamp(t, -limit, limit);
            }
        }
        k[i].inTangent = k[i].outTangent = t;
    }
}

// Gives both ends of a gap the slope of the straight line between them: keys [0, 0] and [4, -360]
// get -90. The first key's inTangent and the last key's outTangent keep the values they came with,
// as does a lone key.
void LinearTangents(std::vector<Keyframe>& k) {
    for (size_t i = 0; i + 1 < k.size(); ++i) {
        float slope = (k[i + 1].value - k[i].value) / std::max(1e-6f, k[i + 1].time - k[i].time);
        k[i].outTangent = slope;
        k[i + 1].inTangent = slope;
    }
}

// Booleans become 1 and 0, which is what lets "active" keys be written as true and false while
// curves hold floats.
float Number(const Json& p_value, LoadContext& c) {
    if (p_value.is_boolean())
        return p_value.get<bool>() ? 1.f : 0.f;
    if (p_value.is_number())
        return p_value.get<float>();
    c.Fail("expected a number");
}

// One key's value split into the parts of its property.
std::vector<float> KeyValue(const Json& p_value, const PropertyName& p_property, LoadContext& c) {
    size_t n = p_property.parts.size();
    if (n == 1)
        return {Number(p_value, c)};
    if (p_property.colour) {
        Color col;
        DataKind<Color>::Read(p_value, col, c);
        return {col.r, col.g, col.b, col.a};
    }
    if (p_value.is_number()) {
        // A number for a vector: scale x and y alike (z stays); other vectors need all parts.
        if (p_property.parts[0] != AnimatedProperty::ScaleX)
            c.Fail("expected a vector such as [x, y]");
        // Two values for the three parts of scale: the reader then builds no curve for ScaleZ, so
        // the clip does not write z.
        float v = p_value.get<float>();
        return {v, v};
    }
    // A vector may leave out z but never x or y. With two parts the size must be exactly 2.
    if (!p_value.is_array() || p_value.size() < 2 || p_value.size() > n)
        c.Fail(n == 3 ? "expected a vector [x, y] or [x, y, z]" : "expected a vector [x, y]");
    std::vector<float> out;
    for (size_t i = 0; i < p_value.size(); ++i) {
        LoadContext::Segment s(c, std::to_string(i));
        out.push_back(Number(p_value[i], c));
    }
    return out;
}

} // namespace

// A length set above 0 wins, even if keys lie beyond it. Otherwise the latest last key counts,
// which needs each curve's keys in time order. A clip without keys has length 0.
float AnimationClip::length() const {
    if (_length > 0)
        return _length;
    float last = 0.f;
    for (const auto& curve : curves)
        if (!curve.curve.keys().empty())
            last = std::max(last, curve.curve.keys().back().time);
    return last;
}

std::string AnimationClip::clipName() const {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Once, ClampForever and a clip whose own mode is Default all end in the clamp: with a length of 1
// second, 1.4 gives 1 and the last pose holds.
float AnimationClip::WrapTime(float p_time, WrapMode p_mode) const {
    if (p_mode == WrapMode::Default)
        p_mode = wrapMode;
    float len = length();
    // Leaves before Repeat and PingPong would be given a length of 0.
    if (len <= 0)
        return 0.f;
    switch (p_mode) {
    case WrapMode::Loop:
        return Mathf::Repeat(p_time, len);
    case WrapMode::PingPong:
        return Mathf::PingPong(p_time, len);
    default:
        return Mathf::Clamp(p_time, 0.f, len);
    }
}

void DataKind<std::vector<ClipCurve>>::Read(const Json& j, std::vector<ClipCurve>& v,
                                            LoadContext& c) {
    if (!j.is_array())
        c.Fail("expected an array of curves {\"path\", \"property\", \"keys\"}");
    // Curves collect here and replace v at the end, so v is not left holding part of a list when
    // an entry fails.
    std::vector<ClipCurve> out;
    for (size_t index = 0; index < j.size(); ++index) {
        LoadContext::Segment entry(c, std::to_string(index));
        const Json& e = j[index];
        if (!e.is_object())
            c.Fail(
                "expected a curve {\"path\": \"Child\", \"property\": \"scale\", \"keys\": [...]}");
        // Unknown keys are refused, so a misspelt "interpolation" is reported instead of quietly
        // falling back to Smooth.
        for (const auto& [key, value] : e.items()) {
            if (key != "path" && key != "property" && key != "keys" && key != "interpolation") {
                LoadContext::Segment s(c, key);
                c.Fail("expected only \"path\", \"property\", \"keys\" and \"interpolation\" in a "
                       "curve");
            }
        }
        // Stays empty when the curve names no path.
        std::string path;
        if (e.contains("path")) {
            LoadContext::Segment s(c, "path");
            DataKind<std::string>::Read(e["path"], path, c);
        }
        const PropertyName* property = nullptr;
        {
            LoadContext::Segment s(c, "property");
            if (!e.contains("property") || !e["property"].is_string())
                c.Fail("expected the name of a property");
            std::string name = e["property"].get<std::string>();
            for (const auto& p : PropertyNames())
                if (name == p.name)
                    property = &p;
            if (!property) {
                std::vector<std::string> names;
                for (const auto& p : PropertyNames())
                    names.push_back(std::string("\"") + p.name + "\"");
                c.Fail("expected one of " + Detail::JoinNames(names));
            }
        }
        Interpolation interpolation = Interpolation::Smooth;
        if (e.contains("interpolation")) {
            LoadContext::Segment s(c, "interpolation");
            std::string mode =
                e["interpolation"].is_string() ? e["interpolation"].get<std::string>() : "";
            if (mode == "Smooth")
                interpolation = Interpolation::Smooth;
            else if (mode == "Linear")
                interpolation = Interpolation::Linear;
            else if (mode == "Flat")
                interpolation = Interpolation::Flat;
            else if (mode == "Constant")
                interpolation = Interpolation::Constant;
            else
                c.Fail("expected one of \"Smooth\", \"Linear\", \"Flat\", \"Constant\"");
        }
        // An active state has no values between on and off, so whatever mode the content names is
        // replaced after its spelling has been checked.
        if (property->parts[0] == AnimatedProperty::Active)
            interpolation = Interpolation::Constant;
        // One list of keys per part of the property. Lists past usedParts stay empty and make no
        // curve.
        std::vector<std::vector<Keyframe>> parts(property->parts.size());
        bool givenTangents = false;
        size_t usedParts = 0;
        {
            LoadContext::Segment s(c, "keys");
            if (!e.contains("keys") || !e["keys"].is_array() || e["keys"].empty())
                c.Fail("expected keys [[time, value], ...]");
            // Minus infinity lets the first key pass the order check whatever its time.
            float last = -std::numeric_limits<float>::infinity();
            for (size_t k = 0; k < e["keys"].size(); ++k) {
                LoadContext::Segment ks(c, std::to_string(k));
                const Json& key = e["keys"][k];
                if (!key.is_array() || (key.size() != 2 && key.size() != 4))
                    c.Fail("expected a key [time, value] or [time, value, inTangent, outTangent]");
                float time;
                {
                    LoadContext::Segment ts(c, "0");
                    if (!key[0].is_number())
                        c.Fail("expected a time in seconds");
                    time = key[0].get<float>();
                    if (!std::isfinite(time) || time < 0)
                        c.Fail("expected a time of 0 seconds or more");
                    // Equal times are accepted; only a step back in time fails.
                    if (time < last)
                        c.Fail("expected keys in time order");
                    last = time;
                }
                std::vector<float> values;
                {
                    LoadContext::Segment vs(c, "1");
                    values = KeyValue(key[1], *property, c);
                }
                float in = 0, out = 0;
                if (key.size() == 4) {
                    // Four entries hold a single pair of tangents, which could not be shared out
                    // among the parts of a vector or colour.
                    if (values.size() != 1)
                        c.Fail("expected tangents only on curves of one number");
                    LoadContext::Segment ts(c, "2");
                    in = Number(key[2], c);
                    out = Number(key[3], c);
                    givenTangents = true;
                }
                // The first key fixes the number of parts. A scale curve that starts with the
                // number 0 has two, so a later [1, 1, 1] fails. This keeps the part lists equally
                // long.
                if (k == 0)
                    usedParts = values.size();
                else if (values.size() != usedParts)
                    c.Fail("expected every key to have as many parts as the first");
                for (size_t p = 0; p < values.size(); ++p)
                    parts[p].push_back(Keyframe(time, values[p], in, out));
            }
        }
        for (size_t p = 0; p < usedParts; ++p) {
            auto& keys = parts[p];
            // One key with tangents is enough to skip this step for the whole curve, and its keys
            // without tangents then keep 0.
            if (!givenTangents) {
                switch (interpolation) {
                case Interpolation::Smooth:
                    SmoothTangents(keys);
                    break;
                case Interpolation::Linear:
                    LinearTangents(keys);
                    break;
                // Nothing to do: the keys were made with tangents of 0.
                case Interpolation::Flat:
                    break;
                // Infinite tangents mark a step: the value holds until the next key.
                case Interpolation::Constant:
                    for (auto& key : keys)
                        key.inTangent = key.outTangent = std::numeric_limits<float>::infinity();
                    break;
                }
            }
            // The parts become separate curves with the same path, so a colour adds four entries.
            out.push_back({path, property->parts[p], AnimationCurve(keys)});
        }
    }
    v = std::move(out);
}

} // namespace Engine
