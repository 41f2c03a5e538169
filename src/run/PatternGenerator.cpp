/*
 * Extends the level by at most one pattern per frame. Start settles the cursor lastX, rejects
 * patterns that would not advance it and fills the obstacle pools. Once the flock is near enough,
 * Update refreshes the weights, draws a difficulty, has Pick choose a pattern and places it, and
 * only then moves lastX on, since the old value is the pattern's left edge. PlacePattern weighs
 * run time, coins and flock size through the static chance rules, and uses Lead to time moving
 * obstacles.
 */
#include "run/PatternGenerator.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/Game.h"
#include "core/GameData.h"
#include "core/Mission.h"
#include "core/RandomSkin.h"
#include "core/SkinSetting.h"
#include "core/UserData.h"
#include "platform/data/ObjectPool.h"
#include "platform/math/Random.h"
#include "platform/runtime/Log.h"
#include "run/Bird.h"
#include "run/GameController.h"
#include "run/GameplayController.h"
#include "run/Move.h"
#include "run/PlayerController.h"
#include "skins/SkinDisplay.h"

namespace Tavvik {

ENGINE_REGISTER(PatternGenerator)

void PatternGenerator::Reflect(Engine::TypeBuilder<PatternGenerator>& t) {
    t.Field("m_data", &PatternGenerator::m_data)
        .Field("m_levelObjectdata", &PatternGenerator::m_levelObjectdata)
        .Field("_easyWeight", &PatternGenerator::_easyWeight)
        .Field("_normalWeight", &PatternGenerator::_normalWeight)
        .Field("_hardWeight", &PatternGenerator::_hardWeight)
        .Field("_gridSizeX", &PatternGenerator::_gridSizeX)
        .Field("m_offset", &PatternGenerator::m_offset)
        .Field("lastX", &PatternGenerator::lastX)
        .Field("m_collectableRate", &PatternGenerator::m_collectableRate)
        .Field("m_thresholdBird", &PatternGenerator::m_thresholdBird)
        .Field("m_easyWeightOverTime", &PatternGenerator::m_easyWeightOverTime)
        .Field("m_normalWeightOverTime", &PatternGenerator::m_normalWeightOverTime)
        .Field("m_hardWeightOverTime", &PatternGenerator::m_hardWeightOverTime);
}

namespace {

constexpr int kPoolPerObstacle = 10;

// A real turned into a whole number: cut toward zero; not a number gives 0, and an infinite or
// out-of-range value gives the largest integer.
std::int32_t ToInt(float p_value) {
    // Tested first because not-a-number fails every comparison below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(p_value))
        return 0;
    // The bound is 2 to the power 31, since the largest 32-bit integer has no exact float. Casting
    // anything outside the range is undefined.
    if (std::isinf(p_value) || p_value >= 2147483648.f || p_value < -2147483648.f)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(p_value);
}

// Chance in percent from how far a measure lags behind its target: never below 10.
int ChanceFromPercent(std::int32_t p_percent) {
    // 40 percent leaves a deficit of 60 and gives 70; 130 percent gives the floor of 10; 0 gives
    // 110, a certain yes. The subtraction is 64-bit because a very negative percentage would
    // overflow an int.
    std::int64_t deficit = std::max<std::int64_t>(0, 100 - static_cast<std::int64_t>(p_percent));
    return static_cast<int>(std::min<std::int64_t>(deficit + 10, std::numeric_limits<int>::max()));
}

std::string AssetFile(const Engine::Object* p_asset, const char* p_fallback) {
    return "assets/" +
           (p_asset && !p_asset->name.empty() ? p_asset->name : std::string(p_fallback)) + ".json";
}

} // namespace

// After 90 seconds at a rate of 20, 30 coins are expected; 15 earned is 50 percent, so the chance
// is 60. At time 0 with no coins the division gives not-a-number, which counts as 0 percent and
// makes coins certain. Coins earned against an expectation of 0 give infinity and so the floor.
int PatternGenerator::CoinChance(float p_currentTime, int p_currencyEarned, int p_collectableRate) {
    float expected = (p_currentTime / 60.f) * static_cast<float>(p_collectableRate);
    float percent = static_cast<float>(p_currencyEarned) / expected * 100.f;
    return ChanceFromPercent(ToInt(percent));
}

// With a threshold of 20, 5 birds are 25 percent and give 85; from 20 birds on it stays at 10. The
// division is done in floats, so a threshold of 0 does not trap.
int PatternGenerator::FreeBirdChance(int p_birdCount, int p_thresholdBird) {
    float percent = static_cast<float>(p_birdCount) / static_cast<float>(p_thresholdBird) * 100.f;
    return ChanceFromPercent(ToInt(percent));
}

// The weights are laid end to end. With 5, 3 and 2, a draw of 4.9 is Easy, 6 is Normal and 8 is
// Hard. The strict comparisons keep an Easy weight of 0 from winning a draw of 0.
PatternDifficulty PatternGenerator::DifficultyFor(float p_r, float p_easy, float p_normal,
                                                  float p_hard) {
    if (p_r < p_easy)
        return PatternDifficulty::Easy;
    if (p_r < p_easy + p_normal)
        return PatternDifficulty::Normal;
    return PatternDifficulty::Hard;
}

float PatternGenerator::Lead(float p_ahead, float p_speed, float p_baseSpeed) {
    if (p_speed <= 0.f || p_baseSpeed <= 0.f)
        return 0.f; // a still flock would never meet it
    // The flock needs p_ahead / p_baseSpeed seconds to reach the spot, and the lead is what the
    // obstacle covers in that time. For 12 units ahead, speed 2 and base speed 4, that is 3
    // seconds and a lead of 6.
    return p_ahead * p_speed / p_baseSpeed;
}

void PatternGenerator::Start() {
    // Added to the configured lastX, not put in its place; an offset of 3.7 moves the cursor by 3.
    lastX += ToInt(m_offset.x);
    if (m_data) {
        // A pattern that does not move the cursor on would be placed again every frame.
        for (size_t i = 0; i < m_data->m_patterns.size(); ++i)
            if (m_data->m_patterns[i].m_length < 1)
                throw Engine::ContentError(AssetFile(m_data, "PatternData"),
                                           "/m_patterns/" + std::to_string(i) + "/m_length",
                                           "expected a length of at least 1, got " +
                                               std::to_string(m_data->m_patterns[i].m_length));
    }
    if (m_levelObjectdata)
        for (const Obstacle& obstacle : m_levelObjectdata->m_obstacles)
            if (obstacle.m_layout)
                Engine::ObjectPool::Fill(obstacle.m_layout, kPoolPerObstacle);
}

void PatternGenerator::UpdateWeights() {
    const float t = GameController::CurrentTime();
    auto apply = [t](const Engine::AnimationCurve& p_curve, float& p_weight) {
        // A curve that dips below zero is held at 0, since a negative weight would shift the bands
        // in DifficultyFor.
        if (p_curve.length() > 0)
            p_weight = std::max(0.f, p_curve.Evaluate(t));
    };
    apply(m_easyWeightOverTime, _easyWeight);
    apply(m_normalWeightOverTime, _normalWeight);
    apply(m_hardWeightOverTime, _hardWeight);
}

// The result points into m_data's own list, so it holds only while that list is unchanged. It is
// null without data or patterns.
const Pattern* PatternGenerator::Pick(PatternDifficulty p_difficulty) {
    if (!m_data)
        return nullptr;
    // The drawn difficulty first, then the nearest ones, the easier side first.
    const int drawn = static_cast<int>(p_difficulty);
    // Hard tries 2, 1, then 0; Normal tries 1, 0, then 2. Steps that leave the range are skipped,
    // and five are enough to reach all three difficulties from any start.
    static constexpr std::array<int, 5> steps{0, -1, 1, -2, 2};
    for (int step : steps) {
        int d = drawn + step;
        if (d < 0 || d > 2)
            continue;
        std::vector<const Pattern*> candidates;
        for (const Pattern& p : m_data->m_patterns)
            if (static_cast<int>(p.m_difficulty) == d)
                candidates.push_back(&p);
        if (candidates.empty())
            continue;
        return candidates[static_cast<size_t>(
            Engine::Random::Range(0, static_cast<int>(candidates.size())))];
    }
    return nullptr;
}

void PatternGenerator::Update() {
    const float flockX = GameplayController::PlayerPosition().x;
    // With a look-ahead of 18 and the cursor at 40, nothing is placed until the flock passes 22.
    if (!(flockX + static_cast<float>(_gridSizeX) > static_cast<float>(lastX)))
        return;

    UpdateWeights();
    const float total = _easyWeight + _normalWeight + _hardWeight;
    const float r = Engine::Random::Range(0.f, total);
    const Pattern* pattern = Pick(DifficultyFor(r, _easyWeight, _normalWeight, _hardWeight));
    if (!pattern) {
        if (!_warnedEmpty)
            Engine::Log::Error("PatternGenerator: no pattern data to build the level from");
        // The cursor has not moved, so the next frame tries again; the flag keeps the error from
        // being logged every frame.
        _warnedEmpty = true;
        return;
    }
    PlacePattern(*pattern, static_cast<float>(lastX));
    lastX += pattern->m_length;
}

void PatternGenerator::PlacePattern(const Pattern& p_pattern, float p_x) {
    using Engine::ObjectPool;
    using Engine::Random;
    using Engine::Vector3;

    // One coin decision and one free-bird decision for the whole pattern, in that order.
    const int coinChance = CoinChance(GameController::CurrentTime(),
                                      GameController::CurrencyEarned(), m_collectableRate);
    // The draw is 0 to 99, so a chance of 70 accepts 0 to 69.
    const bool coins = Random::Range(0, 100) < coinChance;
    const int birdChance = FreeBirdChance(GameplayController::BirdCount(), m_thresholdBird);
    const bool birds = Random::Range(0, 100) < birdChance;

    const float flockX = GameplayController::PlayerPosition().x;
    // Without a player there is no base speed to reckon with, and moving obstacles are placed at
    // their drawn spots with no lead.
    PlayerController* player = PlayerController::Instance();

    for (const PatternElement& element : p_pattern.m_elements) {
        Vector3 p = element.m_position + Vector3(p_x, 0, 0);
        switch (element.m_type) {
        case LevelElementType::Obstacle: {
            const Obstacle& obstacle = element.m_obstacle;
            float lead = 0.f;
            if (obstacle.m_speed > 0.f && player) {
                lead = Lead(p.x - flockX, obstacle.m_speed, player->m_flapCoef.x);
                p.x += lead;
            }
            Engine::GameObject* copy = ObjectPool::Spawn(obstacle.m_layout, p, 0.f);
            // This leaves the switch, not the loop: a failed spawn costs one element, and the rest
            // of the pattern is still placed.
            if (!copy || obstacle.m_speed <= 0.f)
                break;
            // A waving obstacle crosses its centre line, going up or down, just as the flock
            // arrives at its place in the pattern.
            if (Move* move = copy->GetComponent<Move>(); move && move->m_sinusoidFrequency > 0.f) {
                // The lead divided by the speed is the travel time to the meeting, and Move adds
                // frequency times pi per second, so the phase reaches 0 on arrival. A lead of 6 at
                // speed 2 and frequency 0.5 starts at -1.5 pi and needs 3 seconds. Move scales
                // travel and phase by the same coefficient, so a faster run keeps them matched.
                float phase =
                    (-lead / obstacle.m_speed) * move->m_sinusoidFrequency * Engine::Mathf::PI;
                // Half a turn more still puts the sine at zero on arrival, but falling instead of
                // rising.
                if (Random::Range(0, 2) == 0)
                    phase += Engine::Mathf::PI;
                move->SetSinusoidalStart(phase);
            }
            break;
        }
        case LevelElementType::Decorator: {
            Engine::GameObject* copy =
                ObjectPool::Spawn(element.m_decorator.m_layout, p, element.m_rotation.z);
            // The spawn applied only the z angle. The full rotation is set just for a copy without
            // a parent, where local angles are also world angles.
            if (copy && !copy->transform()->parent())
                copy->transform()->SetLocalEulerAngles(element.m_rotation);
            break;
        }
        case LevelElementType::Character: {
            // The one decision taken above applies to every bird of the pattern.
            if (!birds)
                break;
            // A waiting bird drifts toward the flock at a fifth of its speed: start it a fifth of
            // the way closer so that the two meet at the pattern's spot.
            Vector3 at(p.x - 0.2f * (p.x - flockX), p.y, p.z);
            Engine::GameObject* copy =
                m_levelObjectdata ? ObjectPool::Spawn(m_levelObjectdata->m_character, at, 0.f)
                                  : nullptr;
            if (!copy)
                break;
            if (Bird* bird = copy->GetComponent<Bird>()) {
                const SkinSetting* skin = RandomSkin::GetRandom(false, false);
                // A mission that asks for a skin brings birds of it half of the time.
                const Mission* mission = Game::User().MissionCurrent();
                // The coin flip is reached only when the mission has a skin condition. If the
                // wanted skin is not found, the random one stands.
                if (mission && mission->Data()->m_conditionSkin && Engine::Random::Range(0, 2) == 0)
                    if (const SkinSetting* wanted =
                            SkinSetting::Find(Game::Data().m_skins, mission->m_conditionSkin))
                        skin = wanted;
                // With no skin drawn, the bird keeps the one it came with.
                if (skin)
                    bird->SetSkin(skin);
                // Nobody's bird yet: it sleeps until the flock takes it in.
                if (SkinDisplay* display = bird->m_skinDisplay.Get())
                    display->SetSleep(true);
            }
            break;
        }
        case LevelElementType::Collectable:
            // Either all of the pattern's coins are attempted or none, so a drawn row is not
            // thinned out at random.
            if (coins && m_levelObjectdata)
                ObjectPool::Spawn(m_levelObjectdata->m_collectable, p, 0.f);
            break;
        }
    }
}

} // namespace Tavvik
