#pragma once
// What the level is built from: every obstacle kind, the decorations, the coin and the free bird.
// Obstacle and decoration records are small values copied into the pattern elements that use them.
#include <string>
#include <vector>

#include "platform/data/Data.h"

namespace Tavvik {

struct Obstacle {
    std::string m_id;   // authoring name
    std::string m_icon; // authoring icon (a sprite name)
    Engine::TemplateRef m_layout;
    // Units per second that the obstacle travels toward the flock (its template's Move does the
    // travelling); 0 or less for one that stays put. The generator places faster ones further
    // ahead so that they arrive where the pattern drew them.
    float m_speed = 0.f;
    float m_width = 0.f; // authoring only

    static void Reflect(Engine::TypeBuilder<Obstacle>& t);
};

struct Decorator {
    std::string m_id;
    std::string m_icon;
    Engine::TemplateRef m_layout;

    static void Reflect(Engine::TypeBuilder<Decorator>& t);
};

// content/assets/LevelObjectData.json
class LevelObjectData : public Engine::Asset {
public:
    std::vector<Obstacle> m_obstacles; // the generator fills a pool for each
    std::vector<Decorator> m_decorators;
    std::string m_collectableIcon;
    Engine::TemplateRef m_collectable; // the coin
    std::string m_characterIcon;
    Engine::TemplateRef m_character; // the free bird

    static void Reflect(Engine::TypeBuilder<LevelObjectData>& t);
};

} // namespace Tavvik
