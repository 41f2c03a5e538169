/*
 * Reads curves and gradients from JSON into AnimationCurve and Gradient, stopping at the first
 * value that does not fit. Each reader checks the shape of the object, collects its keys in local
 * vectors and hands them over at the end, so a failed read leaves the target as it was.
 * LoadContext::Fail throws, so code after a failed check can rely on that check. The Segments
 * opened on the way down give the message its JSON path and have to close before a sibling's
 * opens.
 */
#include "platform/data/CurveData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

// Infinity has no JSON number, so a step is written as a string. Every other string, and every
// other JSON type, falls through to Fail, which throws; that is why no return follows it.
float Tangent(const Json& j, LoadContext& c) {
    if (j.is_number())
        return j.get<float>();
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "inf" || s == "Infinity" || s == "+inf")
            return std::numeric_limits<float>::infinity();
        if (s == "-inf" || s == "-Infinity")
            return -std::numeric_limits<float>::infinity();
    }
    c.Fail("expected a tangent: a number, or \"inf\" / \"-inf\" for a step");
}

// Accepts the short array form or the object form. For example [0.5, 2, 0, "inf"] gives time 0.5,
// value 2, a flat tangent in and a step out. Tangents that are not given keep the defaults of
// Keyframe.
Keyframe ReadKey(const Json& j, LoadContext& c) {
    Keyframe k;
    if (j.is_array()) {
        if (j.size() != 2 && j.size() != 4)
            c.Fail("expected a key [time, value] or [time, value, inTangent, outTangent]");
        // Both entries are checked before either is read, so a wrong type is reported at its own
        // index and not as an exception of the JSON library.
        for (size_t i = 0; i < 2; ++i) {
            LoadContext::Segment s(c, std::to_string(i));
            if (!j[i].is_number())
                c.Fail("expected a number");
        }
        k.time = j[0].get<float>();
        k.value = j[1].get<float>();
        if (j.size() == 4) {
            {
                // The inner block closes segment "2" before "3" opens; without it a bad out
                // tangent would be reported below "2".
                LoadContext::Segment s(c, "2");
                k.inTangent = Tangent(j[2], c);
            }
            LoadContext::Segment s(c, "3");
            k.outTangent = Tangent(j[3], c);
        }
        return k;
    }
    if (!j.is_object())
        c.Fail("expected a key [time, value] or [time, value, inTangent, outTangent]");
    // Checked up front because the loop below only sees keys that are present and would not notice
    // a missing one.
    if (!j.contains("time") || !j.contains("value"))
        c.Fail("expected a key with \"time\" and \"value\"");
    for (const auto& [key, value] : j.items()) {
        LoadContext::Segment s(c, key);
        if (key == "time")
            DataKind<float>::Read(value, k.time, c);
        else if (key == "value")
            DataKind<float>::Read(value, k.value, c);
        else if (key == "inTangent")
            k.inTangent = Tangent(value, c);
        else if (key == "outTangent")
            k.outTangent = Tangent(value, c);
        else
            c.Fail("expected one of \"time\", \"value\", \"inTangent\" or \"outTangent\"");
    }
    return k;
}

} // namespace

void DataKind<AnimationCurve>::Read(const Json& j, AnimationCurve& v, LoadContext& c) {
    const char* expected =
        "expected a curve {\"keys\": [[time, value], [time, value, inTangent, outTangent], ...]}";
    if (!j.is_object())
        c.Fail(expected);
    // Unknown keys are refused before the keys are read, so a misspelt "key" is reported at its
    // own path rather than as a missing "keys".
    for (const auto& [key, value] : j.items()) {
        if (key == "keys")
            continue;
        LoadContext::Segment s(c, key);
        c.Fail(std::string(expected) + " with no other keys");
    }
    auto keys = j.find("keys");
    if (keys == j.end())
        c.Fail(expected);
    // Stays open to the end of the function, so a bad time in the fourth key is reported below
    // /keys/3.
    LoadContext::Segment s(c, "keys");
    if (!keys->is_array())
        c.Fail("expected an array of keys");
    std::vector<Keyframe> out;
    for (size_t i = 0; i < keys->size(); ++i) {
        LoadContext::Segment item(c, std::to_string(i));
        out.push_back(ReadKey((*keys)[i], c));
        // Equal times are allowed; only a step back fails. The check runs inside the item's
        // segment, so the message points at the later key of the two.
        if (i > 0 && out[i].time < out[i - 1].time)
            c.Fail("expected keys in time order (this key comes before the previous one)");
    }
    v.SetKeys(std::move(out));
}

namespace {

float ReadTime(const Json& j, LoadContext& c) {
    if (!j.is_number())
        c.Fail("expected a time from 0 to 1");
    float t = j.get<float>();
    if (t < 0.f || t > 1.f)
        c.Fail("expected a time from 0 to 1");
    return t;
}

// Walks an array of [time, something] pairs. The time is fully checked here, range and order
// included, while the second entry goes to p_each unchecked, with the path already pointing at it.
template <class F> void ReadPairs(const Json& j, LoadContext& c, const char* p_expected, F p_each) {
    if (!j.is_array())
        c.Fail(std::string("expected an array of ") + p_expected);
    // Below every time ReadTime lets through, so the first key passes the order check.
    float last = -1;
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Segment s(c, std::to_string(i));
        if (!j[i].is_array() || j[i].size() != 2)
            c.Fail(std::string("expected ") + p_expected);
        float t;
        {
            LoadContext::Segment s0(c, "0");
            t = ReadTime(j[i][0], c);
        }
        if (t < last)
            c.Fail("expected keys in time order (this key comes before the previous one)");
        last = t;
        LoadContext::Segment s1(c, "1");
        p_each(t, j[i][1]);
    }
}

} // namespace

void DataKind<Gradient>::Read(const Json& j, Gradient& v, LoadContext& c) {
    const char* expected =
        "expected a gradient {\"colorKeys\": [[time, colour], ...], \"alphaKeys\": [[time, alpha], "
        "...], \"mode\": \"Blend\" or \"Fixed\"}";
    if (!j.is_object())
        c.Fail(expected);
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    GradientMode mode = GradientMode::Blend;
    // Both spellings append to the same vectors, so mixing them would join two lists that were
    // each checked for time order only on their own.
    if (j.contains("keys") && (j.contains("colorKeys") || j.contains("alphaKeys"))) {
        LoadContext::Segment s(c, "keys");
        c.Fail("expected either \"keys\" or \"colorKeys\" and \"alphaKeys\", not both");
    }
    for (const auto& [key, value] : j.items()) {
        LoadContext::Segment s(c, key);
        if (key == "colorKeys") {
            ReadPairs(value, c, "colour keys [time, colour]", [&](float t, const Json& col) {
                Color color;
                DataKind<Color>::Read(col, color, c);
                colors.push_back({color, t});
            });
        } else if (key == "alphaKeys") {
            ReadPairs(value, c, "alpha keys [time, alpha]", [&](float t, const Json& a) {
                if (!a.is_number())
                    c.Fail("expected an alpha from 0 to 1");
                alphas.push_back({a.get<float>(), t});
            });
        } else if (key == "keys") {
            ReadPairs(value, c, "keys [time, colour]", [&](float t, const Json& col) {
                Color color;
                DataKind<Color>::Read(col, color, c);
                colors.push_back({color, t});
                // One pair feeds both lists: [0.5, "#ff000080"] adds a red colour key and an alpha
                // key of 128/255, about 0.5, both at time 0.5. A colour written without alpha adds
                // an alpha of 1.
                alphas.push_back({color.a, t});
            });
        } else if (key == "mode") {
            // Comparing a JSON value that is not a string with a string is simply false, so a
            // number ends in the same Fail as an unknown name.
            if (value == "Blend")
                mode = GradientMode::Blend;
            else if (value == "Fixed")
                mode = GradientMode::Fixed;
            else
                c.Fail("expected \"Blend\" or \"Fixed\"");
        } else {
            c.Fail(expected);
        }
    }
    // Lists the content did not give are passed on empty, and the mode is Blend unless it was
    // named.
    v = Gradient(std::move(colors), std::move(alphas), mode);
}

} // namespace Engine
