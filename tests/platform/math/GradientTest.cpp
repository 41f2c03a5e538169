// Gradients: colour and alpha keys blended on their own, clamped at the ends, fixed mode, JSON.
#include <gtest/gtest.h>

#include "platform/data/CurveData.h"

using namespace Engine;

namespace {

// Checks gradients by sampling them at one time and comparing all four channels within a small
// tolerance. The table test shares a few gradients between rows and covers blending, fixed mode,
// clamping and missing keys. The JSON test reads text through Read, samples the result with the
// same comparison, and then expects ContentError for each malformed input.
void ExpectColor(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

TEST(GradientTest, EvaluationTable) {
    // Alpha has no key at 0.5, so at t = 0.25 the colour is halfway from red to blue while alpha
    // has gone only a quarter of its way, to 0.75.
    Gradient dusk({{Color(1, 0, 0), 0.f}, {Color(0, 0, 1), 0.5f}, {Color(0, 1, 0), 1.f}},
                  {{1.f, 0.f}, {0.f, 1.f}});
    Gradient fixed = dusk;
    fixed.mode = GradientMode::Fixed;
    Gradient onlyAlpha({}, {{0.2f, 0.5f}});
    Gradient inner({{Color(0, 0, 0), 0.25f}, {Color(1, 1, 1), 0.75f}}, {});
    struct Case {
        const char* what;
        // A reference lets rows share the gradients above. The temporary Gradient() in one row
        // lives as long as the array, because brace initialization extends its lifetime.
        const Gradient& g;
        float t;
        Color expected;
    };
    const Case cases[] = {
        {"start", dusk, 0, {1, 0, 0, 1}},
        {"blend between keys, alpha on its own", dusk, 0.25f, {0.5f, 0, 0.5f, 0.75f}},
        {"key", dusk, 0.5f, {0, 0, 1, 0.5f}},
        {"below 0 clamps", dusk, -1, {1, 0, 0, 1}},
        {"above 1 clamps", dusk, 2, {0, 1, 0, 0}},
        {"fixed: the next key's colour", fixed, 0.25f, {0, 0, 1, 0}},
        {"fixed: at a key, that key", fixed, 0.5f, {0, 0, 1, 0}},
        {"fixed: after a key, the next", fixed, 0.51f, {0, 1, 0, 0}},
        {"no colour keys: white", onlyAlpha, 0.9f, {1, 1, 1, 0.2f}},
        {"no keys at all", Gradient(), 0.5f, {1, 1, 1, 1}},
        {"before the first key inside 0..1", inner, 0.1f, {0, 0, 0, 1}},
        {"after the last key inside 0..1", inner, 0.9f, {1, 1, 1, 1}},
    };
    for (const auto& c : cases)
        ExpectColor(c.g.Evaluate(c.t), c.expected, c.what);
}

Gradient Read(const std::string& p_json) {
    LoadContext ctx("g.json");
    Gradient g;
    DataKind<Gradient>::Read(Json::parse(p_json), g, ctx);
    return g;
}

TEST(GradientTest, JsonForms) {
    // JSON keys put the time first, while the constructor's keys put it last. A colour may be a
    // hex string or an array of numbers.
    Gradient g = Read(
        R"({"colorKeys": [[0, "#ff0000"], [1, [0, 0, 1]]], "alphaKeys": [[0, 1], [1, 0]], "mode": "Blend"})");
    ExpectColor(g.Evaluate(0.5f), {0.5f, 0, 0.5f, 0.5f}, "long form");
    // In the short form one key list carries both colour and alpha, the latter in the last two hex
    // digits, so all four channels meet at 0.5.
    Gradient s = Read(R"({"keys": [[0, "#00000000"], [1, "#ffffffff"]]})");
    ExpectColor(s.Evaluate(0.5f), {0.5f, 0.5f, 0.5f, 0.5f}, "short form");
    EXPECT_EQ(Read(R"({"keys": [], "mode": "Fixed"})").mode, GradientMode::Fixed);

    // Keys out of time order are refused, not sorted, and the path names the later key in the
    // list. "keys" cannot stand beside "alphaKeys" even when both are empty.
    const std::pair<const char*, const char*> broken[] = {
        {R"({"colorKeys": [[0.5, "#ff0000"], [0.2, "#00ff00"]]})",
         "g.json: at /colorKeys/1: expected keys in time order"},
        {R"({"alphaKeys": [[2, 1]]})", "g.json: at /alphaKeys/0/0: expected a time from 0 to 1"},
        {R"({"colorKeys": [[0, "red"]]})", "g.json: at /colorKeys/0/1: expected a colour"},
        {R"({"mode": "Smooth"})", "g.json: at /mode: expected \"Blend\" or \"Fixed\""},
        {R"({"keys": [], "alphaKeys": []})", "g.json: at /keys: expected either"},
        {R"({"colourKeys": []})", "g.json: at /colourKeys: expected a gradient"},
    };
    for (const auto& [json, message] : broken) {
        try {
            Read(json);
            ADD_FAILURE() << json;
        } catch (const ContentError& e) {
            // Only the start of the message is compared.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

} // namespace
