#pragma once
// The hand-made stretches of level: each pattern is a list of elements placed relative to its
// start, a length and a difficulty.
#include <cstdint>
#include <vector>

#include "platform/data/Data.h"
#include "run/LevelObjectData.h"

namespace Tavvik {

enum class LevelElementType : std::int32_t {
    Obstacle = 0,
    Decorator = 1,
    Character = 2,
    Collectable = 3
};
enum class PatternDifficulty : std::int32_t { Easy = 0, Normal = 1, Hard = 2 };

struct PatternElement {
    LevelElementType m_type = LevelElementType::Obstacle;
    Obstacle m_obstacle;   // when m_type is Obstacle
    Decorator m_decorator; // when m_type is Decorator
    // From the pattern's start; x runs from 0 toward the pattern's length.
    Engine::Vector3 m_position;
    // Euler angles in degrees; only decorations are turned.
    Engine::Vector3 m_rotation;
    Engine::Vector3 m_scale{1, 1, 1}; // authoring only

    static void Reflect(Engine::TypeBuilder<PatternElement>& t);
};

struct Pattern {
    std::vector<PatternElement> m_elements;
    std::int32_t m_length = 0; // how far the generator's cursor moves on
    PatternDifficulty m_difficulty = PatternDifficulty::Easy;

    static void Reflect(Engine::TypeBuilder<Pattern>& t);
};

// content/assets/PatternData.json
class PatternData : public Engine::Asset {
public:
    std::vector<Pattern> m_patterns; // in authoring order

    static void Reflect(Engine::TypeBuilder<PatternData>& t);
};

} // namespace Tavvik

ENGINE_REGISTER_ENUM(Tavvik::LevelElementType, {"Obstacle", Tavvik::LevelElementType::Obstacle},
                     {"Decorator", Tavvik::LevelElementType::Decorator},
                     {"Character", Tavvik::LevelElementType::Character},
                     {"Collectable", Tavvik::LevelElementType::Collectable})
ENGINE_REGISTER_ENUM(Tavvik::PatternDifficulty, {"Easy", Tavvik::PatternDifficulty::Easy},
                     {"Normal", Tavvik::PatternDifficulty::Normal},
                     {"Hard", Tavvik::PatternDifficulty::Hard})
