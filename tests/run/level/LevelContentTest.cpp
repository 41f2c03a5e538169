// The level as authored: every pattern and template loads, each difficulty has its patterns, what
// travels is placed with the speed it really travels at, every motion kind appears, and the
// weights of the game scene make the run harder as it goes.
#include <map>
#include <set>

#include "support/LevelFixture.h"
#include "platform/data/Instantiate.h"
#include "run/AutoRotate.h"
#include "run/AutoShake.h"
#include "run/Move.h"
#include "run/ObstacleGroup.h"
#include "run/PatternGenerator.h"
#include "run/Shoot.h"

namespace LevelTest {
namespace {

using LevelContent = LevelFixture;

// Checks the authored data alone, without a run. Element positions count from the start of their
// pattern.
TEST_F(LevelContent, PatternsCoverEveryDifficultyAndStayInsideTheirLength) {
    auto* data = Resources::Load<PatternData>("PatternData");
    ASSERT_NE(data, nullptr);
    std::map<PatternDifficulty, int> counts;
    for (size_t i = 0; i < data->m_patterns.size(); ++i) {
        const Pattern& p = data->m_patterns[i];
        SCOPED_TRACE(::testing::Message() << "pattern " << i);
        ++counts[p.m_difficulty];
        // A pattern's length is what moves the generator's cursor on, so a length of zero would
        // never get past its own place.
        EXPECT_GE(p.m_length, 5);
        EXPECT_FALSE(p.m_elements.empty());
        for (const PatternElement& e : p.m_elements) {
            EXPECT_GE(e.m_position.x, 0.f);
            // The next pattern begins where this length ends, so an element further out would land
            // among the next pattern's elements.
            EXPECT_LE(e.m_position.x, static_cast<float>(p.m_length));
            EXPECT_GT(e.m_position.y, -6.f);
            EXPECT_LT(e.m_position.y, 7.f);
        }
    }
    // Indexing the map creates a missing entry as zero, so a difficulty without any pattern fails
    // the count here instead of being passed over.
    for (PatternDifficulty d : {PatternDifficulty::Easy, PatternDifficulty::Normal, PatternDifficulty::Hard})
        EXPECT_GE(counts[d], 12) << static_cast<int>(d);
}

TEST_F(LevelContent, EveryTemplateBuildsAndTravellersArePlacedAtTheirRealSpeed) {
    auto* level = Resources::Load<LevelObjectData>("LevelObjectData");
    auto* data = Resources::Load<PatternData>("PatternData");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(data, nullptr);
    MakeRun();
    // A copy, so the patterns' records can be appended without touching the loaded data. Each
    // pattern element carries an obstacle record of its own, whose speed can differ from the
    // list's, so both sources are checked.
    std::vector<Obstacle> records = level->m_obstacles;
    for (const Pattern& p : data->m_patterns)
        for (const PatternElement& e : p.m_elements)
            if (e.m_type == LevelElementType::Obstacle) records.push_back(e.m_obstacle);
    std::set<std::string> checked;
    for (const Obstacle& o : records) {
        SCOPED_TRACE(o.m_id);
        GameObject* copy = Instantiate(o.m_layout);
        ASSERT_NE(copy, nullptr);
        // The generator leads a traveller by its record's speed; its mover must agree.
        Move* move = copy->GetComponent<Move>();
        // Travel is counted leftward, toward the flock: a mover with x speed -2 travels at 2. One
        // that moves right, or an object without a mover on its root, must have a record speed of
        // 0.
        const float travel = move ? -move->m_speed.x : 0.f;
        // If the two disagreed, the generator would place the obstacle for a meeting point it does
        // not reach at the expected moment.
        EXPECT_FLOAT_EQ(o.m_speed, travel > 0 ? travel : 0.f);
        EXPECT_EQ(o.m_id, o.m_layout.name);
        // A set, because the same template turns up in many records and only distinct ones count
        // toward the twelve.
        checked.insert(o.m_layout.name);
        Destroy(copy);
    }
    EXPECT_GE(checked.size(), 12u);
    // These have no travel speed to compare, so it is enough that each can be built.
    for (const TemplateRef& t : {level->m_collectable, level->m_character}) ASSERT_NE(Instantiate(t), nullptr) << t.name;
    for (const Decorator& d : level->m_decorators) ASSERT_NE(Instantiate(d.m_layout), nullptr) << d.m_id;
    // The copies from the last two loops are still in the scene and get one frame, so they are run
    // as well as built.
    Frames(1);
}

// Collects a label for each kind of motion found in what the patterns really place. A template
// that no pattern uses adds nothing, however it moves.
TEST_F(LevelContent, TheKindsOfObstaclesUseEveryMotion) {
    auto* data = Resources::Load<PatternData>("PatternData");
    ASSERT_NE(data, nullptr);
    MakeRun();
    std::set<std::string> used, motions;
    for (const Pattern& p : data->m_patterns)
        for (const PatternElement& e : p.m_elements) {
            // Obstacles are gathered by name and examined once each further down; the other
            // element types are a kind in themselves and are labelled at once.
            if (e.m_type == LevelElementType::Obstacle) used.insert(e.m_obstacle.m_layout.name);
            if (e.m_type == LevelElementType::Character) motions.insert("free bird");
            if (e.m_type == LevelElementType::Collectable) motions.insert("coin");
            if (e.m_type == LevelElementType::Decorator) motions.insert("decoration");
        }
    for (const std::string& name : used) {
        GameObject* copy = Instantiate(TemplateRef{name});
        ASSERT_NE(copy, nullptr) << name;
        // Still means that none of the four components sits anywhere in the copy. A mover with
        // neither leftward speed nor a wave is not still and gets no travelling or waving label
        // either.
        if (copy->GetComponentsInChildren<Move>(true).empty() && copy->GetComponentsInChildren<AutoRotate>(true).empty() &&
            copy->GetComponentsInChildren<AutoShake>(true).empty() && copy->GetComponentsInChildren<Shoot>(true).empty())
            motions.insert("still");
        // Labels add up: a mover with x speed -2 and a wave of magnitude 1 counts as both
        // travelling and waving.
        for (Move* m : copy->GetComponentsInChildren<Move>(true)) {
            if (m->m_speed.x < 0) motions.insert("travelling");
            if (m->m_sinusoidMagnitude > 0) motions.insert("waving");
        }
        if (!copy->GetComponentsInChildren<AutoRotate>(true).empty()) motions.insert("rotating");
        if (!copy->GetComponentsInChildren<AutoShake>(true).empty()) motions.insert("shaking");
        if (!copy->GetComponentsInChildren<Shoot>(true).empty()) motions.insert("shooting");
        if (!copy->GetComponentsInChildren<ObstacleGroup>(true).empty()) motions.insert("group");
        // Told by its template name, unlike the kinds above, which are told by their components.
        // Renaming the template means changing this line too.
        if (name == "ThunderCloud") motions.insert("thunder");
        Destroy(copy);
    }
    // The whole sets are compared, so a kind that has gone missing from the patterns fails the
    // test.
    EXPECT_EQ(motions, (std::set<std::string>{"still", "travelling", "waving", "rotating", "shaking", "shooting",
                                              "group", "thunder", "free bird", "coin", "decoration"}));
}

// Reads the weights straight from the scene's data and evaluates the curves, without loading the
// scene or drawing any pattern.
TEST_F(LevelContent, TheGameSceneLeansTowardHardPatternsAsTheRunGoesOn) {
    const Json& scene = Resources::LoadJson(Resources::SceneFile("SceneGame"));
    const Json* generator = nullptr;
    for (const Json& object : scene["objects"])
        if (object.contains("components"))
            for (const Json& c : object["components"])
                if (c["type"] == "PatternGenerator") generator = &c;
    ASSERT_NE(generator, nullptr) << "SceneGame builds its level with a PatternGenerator";
    // A bare generator that belongs to no object; it only holds the fields read from the scene, so
    // that the curves can be evaluated.
    PatternGenerator g;
    LoadContext ctx("SceneGame");
    Registry::ReadFields(*Registry::Of<PatternGenerator>(), &g, *generator, ctx, {"type"});
    // The part one weight has in the sum of the three: with weights 4, 1 and 0 the easy share is
    // 0.8. If all three were 0 the division would give no number, and the comparisons below would
    // fail.
    auto share = [&](float t, const AnimationCurve& c) {
        float e = g.m_easyWeightOverTime.Evaluate(t), n = g.m_normalWeightOverTime.Evaluate(t),
              h = g.m_hardWeightOverTime.Evaluate(t);
        return c.Evaluate(t) / (e + n + h);
    };
    EXPECT_GT(share(0, g.m_easyWeightOverTime), 0.75f);
    EXPECT_EQ(share(0, g.m_hardWeightOverTime), 0.f);
    // Below any possible share, so the first sample always passes.
    float previous = -1;
    for (float t = 0; t <= 150; t += 15) {
        float hard = share(t, g.m_hardWeightOverTime);
        // Equal neighbours are allowed, so the curve may level off, but it may not fall by more
        // than rounding.
        EXPECT_GE(hard, previous - 1e-6f) << t << " s";
        previous = hard;
    }
    EXPECT_GT(share(120, g.m_hardWeightOverTime), 0.45f);
    EXPECT_LT(share(120, g.m_easyWeightOverTime), 0.1f);
}

} // namespace
} // namespace LevelTest
