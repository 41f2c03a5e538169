// The pattern generator's cursor, its difficulty, coin and free-bird rules, where it places each
// kind of element; obstacle groups; the Poisson-disc sampler.
#include <cmath>
#include <memory>
#include <set>

#include "platform/runtime/Log.h"
#include "run/Move.h"
#include "run/ObstacleGroup.h"
#include "run/PatternGenerator.h"
#include "run/RandomPoissonDisc.h"
#include "support/LevelFixture.h"

namespace LevelTest {
namespace {

// Fills the template into both the obstacle and the decorator record, so one helper serves either
// type; p_type decides which record counts. Free birds and coins take their template from the
// level data, so tests leave p_layout out for them.
PatternElement Element(LevelElementType p_type, Vector3 p_position,
                       const std::string& p_layout = "", float p_speed = 0.f) {
    PatternElement e;
    e.m_type = p_type;
    e.m_position = p_position;
    e.m_obstacle.m_layout = TemplateRef{p_layout};
    e.m_obstacle.m_speed = p_speed;
    e.m_decorator.m_layout = TemplateRef{p_layout};
    return e;
}

// Without elements the pattern places nothing and only moves the cursor on by its length, which is
// all the cursor tests need.
Pattern Make(int p_length, PatternDifficulty p_difficulty,
             std::vector<PatternElement> p_elements = {}) {
    Pattern p;
    p.m_length = p_length;
    p.m_difficulty = p_difficulty;
    p.m_elements = std::move(p_elements);
    return p;
}

// Supplies generators that read the fixture's own data and level through pointers. A test fills
// both before the first frame, because the generator checks its patterns and fills its pools
// there.
class PatternTest : public LevelFixture {
protected:
    // With the default weights only easy patterns are drawn. Nothing runs until the next frame, so
    // a test can still set the offset, the cursor or the bird threshold on the generator it gets
    // back.
    PatternGenerator* Generator(float p_easy = 1, float p_normal = 0, float p_hard = 0) {
        auto* g = Object("Generator")->AddComponent<PatternGenerator>();
        g->m_data = &data;
        g->m_levelObjectdata = &level;
        g->_easyWeight = p_easy;
        g->_normalWeight = p_normal;
        g->_hardWeight = p_hard;
        return g;
    }
    // Spawned copies of a template, in the scene.
    std::vector<GameObject*> Copies(const std::string& p_name) const {
        // Idle pool copies are inactive, and pieces inside a group have a parent, so neither is
        // counted; only what stands in the scene by itself is.
        std::vector<GameObject*> out;
        for (const auto& o : runtime.objects())
            if (o->IsAlive() && o->activeInHierarchy() && !o->transform()->parent() &&
                o->name == p_name)
                out.push_back(o.get());
        return out;
    }
    PatternData data;
    LevelObjectData level;
};

// The chance is 110 less 100 times the earned part of the coins expected by now, and never under
// 10. After 90 s at a rate of 10 a minute 15 are expected, so 3 earned is a fifth and gives 110 -
// 20 = 90.
TEST(PatternRules, CoinChanceFollowsTheRateOfCoinsExpected) {
    struct Case {
        float time;
        int earned, rate, chance;
    } cases[] = {
        {0, 0, 10, 110},  // no run time yet: 0 / 0, coins always
        {60, 10, 10, 10}, // on the rate: the floor
        {60, 5, 10, 60},  // half the rate
        {60, 25, 10, 10}, // well ahead: still the floor
        {30, 0, 10, 110}, // nothing earned
        {0, 3, 10, 10},   // earned before any time passed: infinitely ahead
        {90, 3, 10, 90},  // 3 of 15: 20 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.time << " s, " << c.earned << " earned");
        EXPECT_EQ(PatternGenerator::CoinChance(c.time, c.earned, c.rate), c.chance);
    }
}

// The same falling line as for coins, taken over birds divided by threshold: 4 of 8 gives 110 - 50
// = 60. One of 8 gives 97.5, which must come out as 98. With a threshold of 0, any bird at all
// means the floor and no bird the full chance.
TEST(PatternRules, FreeBirdChanceFallsAsTheFlockGrows) {
    struct Case {
        int birds, threshold, chance;
    } cases[] = {{8, 8, 10}, {12, 8, 10}, {4, 8, 60}, {2, 8, 85},
                 {1, 8, 98}, {0, 8, 110}, {3, 0, 10}, {0, 0, 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.birds << " of " << c.threshold);
        EXPECT_EQ(PatternGenerator::FreeBirdChance(c.birds, c.threshold), c.chance);
    }
}

// The weights lie end to end and the draw falls into one of them: below easy is Easy, below easy
// plus normal is Normal, and the rest is Hard. A draw exactly on a border belongs to the next
// difficulty, so 1 of 1/1/0 is Normal.
TEST(PatternRules, DifficultyDrawAgainstTheWeights) {
    using D = PatternDifficulty;
    struct Case {
        float r, easy, normal, hard;
        D expected;
    } cases[] = {
        {0, 1, 1, 0, D::Easy},        {0.999f, 1, 1, 0, D::Easy}, {1, 1, 1, 0, D::Normal},
        {1.999f, 1, 1, 0, D::Normal}, {2, 1, 1, 0, D::Hard}, // only the very end of the draw
        {0, 0, 0, 0, D::Hard},        {0, 0, 1, 1, D::Normal},    {1, 0, 1, 1, D::Hard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "r " << c.r << " of " << c.easy << "/" << c.normal << "/" << c.hard);
        EXPECT_EQ(PatternGenerator::DifficultyFor(c.r, c.easy, c.normal, c.hard), c.expected);
    }
}

TEST_F(PatternTest, TheFirstPatternStartsAtTheOffsetAndOneMoreComesEachFrameUpToTheLookAhead) {
    data.m_patterns = {Make(3, PatternDifficulty::Easy)};
    MakeRun(); // the flock is at x = 0
    PatternGenerator* g = Generator();
    // The cursor counts whole units, so the fraction of the offset is dropped. Patterns of length
    // 3 then make it easy to see that each frame adds one at most.
    g->m_offset = {12.7f, 5};
    std::vector<int> cursor;
    for (int frame = 0; frame < 4; ++frame) {
        Frames(1);
        cursor.push_back(g->lastX);
    }
    EXPECT_EQ(cursor, (std::vector<int>{15, 18, 18, 18})); // 12, then 15; 18 is not beyond 0 + 18
}

TEST_F(PatternTest, APatternComesOnlyWhenTheLookAheadPassesTheCursor) {
    data.m_patterns = {Make(4, PatternDifficulty::Easy)};
    MakeRun(1.f, {3, 6.5f}, Vector3{5, 0, 0});
    PatternGenerator* g = Generator();
    // A cursor set before the first frame is kept, which puts it exactly on the border of the
    // look-ahead without placing any pattern.
    g->lastX = 23;
    Frames(3);
    EXPECT_EQ(g->lastX, 23); // 5 + 18 is not greater than 23
    leader->transform()->SetPosition({5.5f, 0, 0});
    Frames(1);
    // 5.5 + 18 is 23.5 and passes 23, so one pattern of length 4 is placed. The cursor then lies
    // ahead of the look-ahead again.
    EXPECT_EQ(g->lastX, 27);
}

// One pattern holds one element of each kind, with two obstacles to tell standing from travelling.
// All start from the pattern's origin at 15, and each kind then has its own rule for the final
// place.
TEST_F(PatternTest, ElementsArePlacedByKind) {
    level.m_character = TemplateRef{"FreeBird"};
    level.m_collectable = TemplateRef{"Coin"};
    PatternElement deco = Element(LevelElementType::Decorator, {1, -4, 0}, "DecoLilyPad");
    deco.m_rotation = {0, 0, 30};
    data.m_patterns = {Make(10, PatternDifficulty::Easy,
                            {Element(LevelElementType::Obstacle, {2, 1, 0}, "Urchin"),
                             Element(LevelElementType::Obstacle, {5, 0.5f, 0}, "Wasp", 2.f), deco,
                             Element(LevelElementType::Character, {6, 1.5f, 0}),
                             Element(LevelElementType::Collectable, {7, -1, 0})})};
    // The flock's base speed is 4 units a second; its leader stands at x = 0.
    MakeRun(1.f, {4, 6.5f}, Vector3{0, 0, 0});
    PatternGenerator* g = Generator();
    g->m_offset = {15, 0};
    g->m_thresholdBird = 1000; // a flock of one is far below it: free birds always come
    Frames(1);
    // 15 plus the length of 10. This is beyond the look-ahead of 18, so there is exactly one copy
    // of each element to find.
    ASSERT_EQ(g->lastX, 25);

    auto urchins = Copies("Urchin");
    ASSERT_EQ(urchins.size(), 1u);
    // An obstacle without speed stays where the pattern puts it: 15 + 2 = 17.
    EXPECT_EQ(urchins[0]->transform()->position(), (Vector3{17, 1, 0}));
    EXPECT_FLOAT_EQ(urchins[0]->transform()->rotation(), 0.f);

    // 20 units ahead at 2 units/s against a flock at 4: placed 10 units further, where both meet.
    auto wasps = Copies("Wasp");
    ASSERT_EQ(wasps.size(), 1u);
    // The flock needs 5 s for the 20 units, and in that time the wasp covers 10. Starting at 30,
    // it is at 20 when the flock gets there, just where the pattern wanted it.
    EXPECT_EQ(wasps[0]->transform()->position(), (Vector3{30, 0.5f, 0}));
    auto* move = wasps[0]->GetComponent<Move>();
    // Those 10 units take the wasp 5 s, so its phase starts as far below zero as the wave turns in
    // 5 s and reaches zero at the meeting.
    float wave = (-10.f / 2.f) * move->m_sinusoidFrequency * Engine::Mathf::PI;
    // Half a turn more also ends on the centre line, only with the wave going the other way, so
    // either start is right.
    EXPECT_TRUE(std::fabs(move->phase() - wave) < 1e-4f ||
                std::fabs(move->phase() - (wave + Engine::Mathf::PI)) < 1e-4f)
        << move->phase();

    auto pads = Copies("DecoLilyPad");
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0]->transform()->position(), (Vector3{16, -4, 0}));
    // Decorators take their turn from the pattern element, here 30 degrees.
    EXPECT_FLOAT_EQ(pads[0]->transform()->rotation(), 30.f);

    // A fifth of the way toward the flock: a waiting bird drifts at a fifth of the flock's speed.
    auto birds = Copies("FreeBird");
    ASSERT_EQ(birds.size(), 1u);
    // The pattern puts the bird at 15 + 6 = 21. A fifth of the 21 units between it and the leader
    // is 4.2, so it is placed at 16.8.
    EXPECT_NEAR(birds[0]->transform()->position().x, 21 - 0.2f * 21, 1e-4f);
    EXPECT_FLOAT_EQ(birds[0]->transform()->position().y, 1.5f);
    EXPECT_NE(birds[0]->GetComponent<Bird>()->Skin(), nullptr);

    auto coins = Copies("Coin"); // before the run, coins always come
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->transform()->position(), (Vector3{22, -1, 0}));
}

// Plays out what the placing promises: the wasp is put at 18, the flock covers 12 units at speed 3
// in 4 s, and the wasp comes 6 units toward it at 1.5, so they meet at 12.
TEST_F(PatternTest, TheWavePhaseMakesTheMoverCrossItsCentreAsTheFlockArrives) {
    // The length of 30 takes the cursor to 42, out of reach of the look-ahead for the whole walk,
    // so no second wasp appears.
    data.m_patterns = {Make(30, PatternDifficulty::Easy,
                            {Element(LevelElementType::Obstacle, {0, 1, 0}, "Wasp", 1.5f)})};
    MakeRun(1.f, {3, 6.5f}, Vector3{0, 1, 0});
    PatternGenerator* g = Generator();
    g->m_offset = {12, 0};
    // The generator places the wasp before the run starts, and the wasp waits until then, so both
    // sides set off together.
    Frames(1);
    StartRun();
    auto wasps = Copies("Wasp");
    ASSERT_EQ(wasps.size(), 1u);
    // Walk the flock forward at its base speed: it reaches the wasp as the wasp passes its centre.
    for (int frame = 0; frame < 600; ++frame) {
        leader->transform()->Translate({3.f * kFrame, 0, 0});
        Frames(1);
        if (wasps[0]->transform()->position().x <= leader->transform()->position().x)
            break;
    }
    // The two close in by 0.075 units a frame, so the frame in which they pass each other can be
    // slightly off the exact point.
    EXPECT_NEAR(wasps[0]->transform()->position().x, 12.f, 0.1f);
    EXPECT_NEAR(wasps[0]->transform()->position().y, 1.f, 0.05f);
}

TEST_F(PatternTest, CoinsAndFreeBirdsAreDecidedOncePerPattern) {
    level.m_character = TemplateRef{"FreeBird"};
    level.m_collectable = TemplateRef{"Coin"};
    std::vector<PatternElement> elements;
    for (int i = 0; i < 4; ++i) {
        elements.push_back(Element(LevelElementType::Collectable, {float(i), 0, 0}));
        elements.push_back(Element(LevelElementType::Character, {float(i), 2, 0}));
    }
    data.m_patterns = {Make(4, PatternDifficulty::Easy, elements)};
    MakeRun(1.f, {3, 6.5f}, Vector3{0, 0, 0});
    PatternGenerator* g = Generator();
    g->m_thresholdBird = 2; // a flock of one is half of it: a 60 % chance
    g->lastX = 100000;      // nothing placed by the generator itself
    // One frame lets the generator start up before patterns are placed by hand.
    runtime.Frames(1);
    for (int pattern = 0; pattern < 100; ++pattern)
        g->PlacePattern(data.m_patterns[0], 0.f);
    // Every pattern brings all four of its birds or none.
    const size_t birds = Copies("FreeBird").size();
    // If each bird were drawn by itself, the total would hardly ever be a multiple of four.
    EXPECT_EQ(birds % 4, 0u);
    // At 60 % about 60 of the 100 patterns bring birds; the limits of 40 and 80 leave wide room
    // for chance.
    EXPECT_GT(birds, 4u * 40);
    EXPECT_LT(birds, 4u * 80);
    EXPECT_EQ(Copies("Coin").size(), 4u * 100); // no run time yet: coins always
}

TEST_F(PatternTest, ADrawnDifficultyWithoutPatternsTakesTheNearestOne) {
    data.m_patterns = {Make(5, PatternDifficulty::Easy), Make(7, PatternDifficulty::Normal)};
    MakeRun();
    PatternGenerator* g = Generator(0, 0, 1); // always Hard
    Frames(1);
    // Hard is missing, and Normal is nearer to it than Easy, so the cursor moves by 7 and not by
    // 5.
    EXPECT_EQ(g->lastX, 7);
    Frames(1);
    EXPECT_EQ(g->lastX, 14);
}

TEST_F(PatternTest, BrokenPatternDataIsReported) {
    MakeRun();
    {
        LogCapture log;
        PatternGenerator* g = Generator(); // no patterns: nothing to build, said once
        Frames(3);
        EXPECT_EQ(g->lastX, 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        // Removed so that the second half has only the generator with the broken pattern.
        Destroy(g->gameObject());
    }
    // The pattern of length 0 comes second and might not be drawn at all, yet it has to be refused
    // in the first frame.
    data.m_patterns = {Make(4, PatternDifficulty::Easy), Make(0, PatternDifficulty::Easy)};
    Generator();
    try {
        Frames(1);
        FAIL() << "a pattern that does not move the cursor on must be refused";
    } catch (const ContentError& e) {
        // The path names the entry by its index and the field, so whoever edits the data can find
        // the faulty value.
        EXPECT_EQ(e.jsonPath, "/m_patterns/1/m_length");
    }
}

TEST_F(PatternTest, EveryObstacleKindGetsAPoolOfTenAtTheStart) {
    level.m_obstacles.resize(2);
    level.m_obstacles[0].m_layout = TemplateRef{"Urchin"};
    level.m_obstacles[1].m_layout = TemplateRef{"Spinner"};
    data.m_patterns = {Make(4, PatternDifficulty::Easy)};
    MakeRun();
    // The cursor starts far beyond the look-ahead, so no obstacle is taken from the pools and the
    // idle counts show their full size.
    Generator()->m_offset = {1000, 0}; // nothing placed yet
    Frames(1);
    EXPECT_EQ(ObjectPool::IdleCount("Urchin"), 10);
    EXPECT_EQ(ObjectPool::IdleCount("Spinner"), 10);
}

// ---- obstacle groups ----------------------------------------------------------------------------

TEST_F(PatternTest, AnObstacleGroupFillsItsFirstSlotsAndAtLeastTwo) {
    struct Case {
        int slots;
        std::set<int> filled;
    } cases[] = {{0, {0}}, {1, {1}}, {2, {2}}, {3, {2, 3}}, {4, {2, 3, 4}}};
    // With three or more slots the number filled varies from two up to all of them; with fewer,
    // every slot is filled.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slots << " slots");
        GameObject* group = Object("Group");
        // Inactive while it is put together, so the first enable happens only when all slots are
        // in place.
        group->SetActive(false);
        // A turn left over from before, which enabling the group has to set back to zero.
        group->transform()->SetRotation(40.f);
        std::vector<Transform*> slots;
        auto* component = group->AddComponent<ObstacleGroup>();
        component->m_children = {TemplateRef{"Rock"}};
        for (int i = 0; i < c.slots; ++i) {
            slots.push_back(GameObject::Create("Slot", group->transform())->transform());
            slots.back()->SetLocalPosition({0, float(i), 0});
            component->m_positions.emplace_back(slots.back());
        }
        std::set<int> seen;
        // Forty enables give the varying count enough chances to show every value it can take.
        for (int spawn = 0; spawn < 40; ++spawn) {
            group->SetActive(true);
            EXPECT_FLOAT_EQ(group->transform()->rotation(), 0.f);
            int filled = 0;
            for (int i = 0; i < c.slots; ++i) {
                const int children = slots[i]->childCount();
                // A slot must not collect a second piece when the group is enabled again.
                ASSERT_LE(children, 1);
                if (children == 0)
                    continue;
                // Filled counts the full slots before this one, so it equals i only without a gap.
                // With slots 0 and 2 filled, i is 2 while filled is 1.
                EXPECT_EQ(filled, i) << "the filled slots come first";
                ++filled;
                Transform* piece = slots[i]->GetChild(0);
                EXPECT_EQ(piece->localPosition(), Vector3::zero());
                EXPECT_FLOAT_EQ(piece->rotation(), 0.f);
            }
            seen.insert(filled);
            group->SetActive(false);
        }
        // Compares every count seen, so a value that never turns up fails just like one that
        // should not occur.
        EXPECT_EQ(seen, c.filled);
        Destroy(group);
        Frames(1);
    }
}

TEST_F(PatternTest, AnObstacleGroupKeepsItsPiecesAndHandsBackTheOnesItNoLongerNeeds) {
    GameObject* group = ObjectPool::Spawn("RockColumn", {0, 0, 0});
    auto* component = group->GetComponent<ObstacleGroup>();
    ASSERT_EQ(component->m_positions.size(), 4u);
    // What each slot held at the previous spawn, or null where it was empty. An emptied slot may
    // get a different rock later, so only slots filled both times are compared.
    std::vector<Transform*> pieces(4, nullptr);
    int made = 0; // rocks the pool had to make so far
    for (int spawn = 0; spawn < 30; ++spawn) {
        int filled = 0;
        for (int i = 0; i < 4; ++i) {
            Transform* slot = component->m_positions[i].Get();
            Transform* piece = slot->childCount() ? slot->GetChild(0) : nullptr;
            // A slot that stays filled keeps the piece it had.
            if (piece && pieces[i]) {
                EXPECT_EQ(piece, pieces[i]);
            }
            pieces[i] = piece;
            filled += piece ? 1 : 0;
        }
        // The pool makes a new rock only when none is idle, so the number made equals the highest
        // number needed at once.
        made = std::max(made, filled);
        // Rocks no longer needed have to be back in the pool: after four filled slots, a spawn
        // that fills two leaves two idle, and one that fills three then leaves one.
        EXPECT_EQ(ObjectPool::IdleCount("Rock"), made - filled) << "spawn " << spawn;
        ObjectPool::Release(group);
        ASSERT_EQ(ObjectPool::Spawn("RockColumn", {0, 0, 0}), group);
    }
}

// ---- Poisson discs ------------------------------------------------------------------------------

TEST(PoissonDisc, SamplesKeepTheirDistanceAndStayInside) {
    // A fixed seed gives the same points on each run, so the count checked below does not vary.
    Random::InitState(77);
    RandomPoissonDisc sampler(10, 10, 1);
    std::vector<Vector2> points;
    for (Vector2 p : sampler.Samples())
        points.push_back(p);
    EXPECT_GT(points.size(), 50u);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) { // the first one may lie on the far edge
            EXPECT_GE(points[i].x, 0.f);
            EXPECT_LT(points[i].x, 10.f);
            EXPECT_GE(points[i].y, 0.f);
            EXPECT_LT(points[i].y, 10.f);
        }
        // Every pair is compared, not just neighbours in the order of sampling, since two points
        // drawn far apart in time can lie close together.
        for (size_t j = 0; j < i; ++j)
            ASSERT_GE(Vector2::Distance(points[i], points[j]), 1.f - 1e-5f) << i << " " << j;
    }
    // One sampler, one set: going over it again yields nothing more.
    EXPECT_EQ(std::distance(sampler.Samples().begin(), sampler.Samples().end()), 0);
}

// Cells are the radius divided by the square root of two, so this radius divides the 4 by 4 area
// into exactly four cells a side. A coordinate of 4 would then fall into cell 4, one past the last
// index of 3, and has to be put into cell 3.
TEST(PoissonDisc, ASampleOnTheFarEdgeOfAnExactGridIsStoredInTheLastCell) {
    const float radius = 1.4142135f; // cells of exactly 1
    RandomPoissonDisc sampler(4, 4, radius);
    ASSERT_EQ(sampler.grid.size(), 4u);
    sampler.AddSample({4, 4});
    // The point is about 0.71 away from the sample in the corner, well inside the radius of 1.41,
    // so it is refused only if that sample was really stored.
    EXPECT_FALSE(sampler.IsFarEnough({3.5f, 3.5f}));
    // About 4.24 away from the corner, so the stored sample must not rule it out.
    EXPECT_TRUE(sampler.IsFarEnough({1.f, 1.f}));
    // A sample exactly on the origin still counts.
    sampler.AddSample({0, 0});
    // Also about 0.71 away. An empty cell therefore cannot be recognised by a position of zero, or
    // this sample would be overlooked.
    EXPECT_FALSE(sampler.IsFarEnough({0.5f, 0.5f}));
}

} // namespace
} // namespace LevelTest
