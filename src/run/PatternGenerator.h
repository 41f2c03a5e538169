#pragma once
// Builds the level ahead of the flock from hand-made patterns. It keeps a cursor on the x axis;
// whenever the flock's leader comes within the look-ahead of it, it draws a difficulty by weight,
// picks a pattern of that difficulty and places its elements at the cursor from the object pool.
// Coins grow rarer while the player is ahead of the expected rate, free birds as the flock grows.
#include <cstdint>

#include "platform/data/CurveData.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "run/LevelObjectData.h"
#include "run/PatternData.h"

namespace Tavvik {

class PatternGenerator : public Engine::Component {
public:
    PatternData* m_data = nullptr;
    LevelObjectData* m_levelObjectdata = nullptr;
    // Relative chances of the three difficulties.
    float _easyWeight = 0.f, _normalWeight = 0.f, _hardWeight = 0.f;
    std::int32_t _gridSizeX = 18;       // look-ahead in world units
    Engine::Vector2 m_offset;           // x (cut to a whole number): where the first pattern starts
    std::int32_t lastX = 0;             // where the next pattern begins
    std::int32_t m_collectableRate = 0; // expected coins per minute of run
    std::int32_t m_thresholdBird = 0;   // flock size at which free birds fall to their floor chance
    // Optional: the weights over seconds of run time, so that the run gets harder as it goes. A
    // curve without keys leaves its weight as set above.
    Engine::AnimationCurve m_easyWeightOverTime, m_normalWeightOverTime, m_hardWeightOverTime;

    // The chance rules, in percent (a draw in [0, 100) below the chance says yes); both floor
    // at 10.
    static int CoinChance(float p_currentTime, int p_currencyEarned, int p_collectableRate);
    static int FreeBirdChance(int p_birdCount, int p_thresholdBird);
    // The difficulty a weight draw of r in [0, easy + normal + hard] lands on.
    static PatternDifficulty DifficultyFor(float p_r, float p_easy, float p_normal, float p_hard);
    // How much further ahead an obstacle that travels at p_speed toward a flock at p_baseSpeed is
    // placed, so that both reach the spot p_ahead units in front of the flock at once.
    static float Lead(float p_ahead, float p_speed, float p_baseSpeed);

    // Places one pattern with its left edge at p_x (the generator calls this itself).
    void PlacePattern(const Pattern& p_pattern, float p_x);

    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<PatternGenerator>& t);

private:
    // A pattern of the drawn difficulty, or of the nearest one that has patterns.
    const Pattern* Pick(PatternDifficulty p_difficulty);
    void UpdateWeights();
    bool _warnedEmpty = false;
};

} // namespace Tavvik
