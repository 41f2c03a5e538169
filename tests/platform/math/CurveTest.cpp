// Curves with tangents (Hermite), clamped outside their keys, and their JSON form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/data/CurveData.h"

using namespace Engine;

namespace {

// Builds curves in code and from JSON and checks the numbers that come out of Evaluate. The first
// test runs a table of curve, time and expected value, covering clamping, Hermite blending, steps
// and coinciding keys. The second grows one curve through AddKey and checks the index returned by
// each call. The last goes through the Read helper, which either returns a curve or lets
// ContentError reach the test, where its text is compared.
TEST(CurveTest, EvaluationTable) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        AnimationCurve curve;
        float time, expected;
    };
    // Keyframe braces hold time, value, in tangent, out tangent, and tangents left out count as
    // flat. A flat segment follows 3s^2 - 2s^3, so at s = 0.25 it gives 0.1875 - 0.03125 =
    // 0.15625.
    const Case cases[] = {
        {"no keys", AnimationCurve(), 3, 0},
        {"one key everywhere", AnimationCurve({{1, 5}}), -10, 5},
        {"before the first key", AnimationCurve::Linear(0, 1, 2, 3), -1, 1},
        {"after the last key", AnimationCurve::Linear(0, 1, 2, 3), 9, 3},
        {"linear tangents give a line", AnimationCurve::Linear(0, 1, 2, 3), 0.5f, 1.5f},
        {"flat tangents ease: middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"flat tangents ease: quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"idle bob peak", AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}), 0.5f, 1},
        {"idle bob rising", AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}), 0.25f, 0.5f},
        // Hermite with tangents: h10 * dt * m0 + h11 * dt * m1 at s = 0.5 on [0, 2]: 0.125*2*4 -
        // 0.125*2*0
        {"out tangent lifts the segment", AnimationCurve({{0, 0, 0, 4}, {2, 0}}), 1, 1},
        {"in tangent bends the end", AnimationCurve({{0, 0}, {2, 0, 4, 0}}), 1, -1},
        {"unsorted keys are sorted", AnimationCurve({{1, 10}, {0, 0}}), 0.5f, 5},
        {"infinite tangent steps", AnimationCurve({{0, 2, 0, inf}, {1, 7}}), 0.99f, 2},
        {"at a key exactly", AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}), 1, 0},
        {"two keys at one time", AnimationCurve({{0, 0}, {1, 1}, {1, 5}, {2, 5}}), 1.5f, 5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
    // NaN compares false with every key time, so no ordinary range test catches it; the curve must
    // still answer with its first value, 1.
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(0, 1, 2, 3).Evaluate(std::nanf("")), 1.f);
}

TEST(CurveTest, AddKeyKeepsTimeOrder) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(1, 1), 0);
    // Time 0 goes in front of the key at time 1, so the new key takes index 0 and the older one
    // moves up.
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(0.5f, 3), 1);
    EXPECT_EQ(curve.length(), 3);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 3);
}

AnimationCurve Read(const std::string& p_json) {
    LoadContext ctx("test.json");
    AnimationCurve curve;
    DataKind<AnimationCurve>::Read(Json::parse(p_json), curve, ctx);
    return curve;
}

TEST(CurveTest, JsonForms) {
    AnimationCurve curve = Read(
        R"({"keys": [[0, 0], [1, 2, 1.5, -0.5], {"time": 2, "value": 1, "inTangent": "inf"}]})");
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[1], Keyframe(1, 2, 1.5f, -0.5f));
    EXPECT_TRUE(std::isinf(curve.keys()[2].inTangent));
    // The infinite in tangent of the last key is enough to hold the value 2, although the key
    // before it has a finite out tangent of -0.5.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 2); // stepped into the last key
    EXPECT_EQ(Read(R"({"keys": []})").length(), 0);

    const std::pair<const char*, const char*> broken[] = {
        {R"([[0, 1]])", "test.json: at /: expected a curve"},
        {R"({"keys": [[0]]})", "test.json: at /keys/0: expected a key [time, value]"},
        {R"({"keys": [[0, "a"]]})", "test.json: at /keys/0/1: expected a number"},
        {R"({"keys": [[0, 1, 2]]})", "test.json: at /keys/0: expected a key [time, value]"},
        {R"({"keys": [[0, 1, 0, "up"]]})", "test.json: at /keys/0/3: expected a tangent"},
        {R"({"keys": [{"time": 0}]})",
         "test.json: at /keys/0: expected a key with \"time\" and \"value\""},
        {R"({"keys": [], "wrap": "Loop"})", "test.json: at /wrap: expected a curve"},
    };
    for (const auto& [json, message] : broken) {
        try {
            Read(json);
            ADD_FAILURE() << json;
        } catch (const ContentError& e) {
            // rfind from position 0 matches only at the start, so each expected message is a
            // prefix and the rest of the text may change freely.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

} // namespace
