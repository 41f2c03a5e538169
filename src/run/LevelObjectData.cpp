/*
 * Binds the members of the two level records and of the asset that lists them to their names in
 * data, and registers the three types with the engine.
 */
#include "run/LevelObjectData.h"

namespace Tavvik {

// The strings are the keys that content uses, so renaming one means changing the content as well.
void Obstacle::Reflect(Engine::TypeBuilder<Obstacle>& t) {
    t.Field("m_id", &Obstacle::m_id)
        .Field("m_icon", &Obstacle::m_icon)
        .Field("m_layout", &Obstacle::m_layout)
        .Field("m_speed", &Obstacle::m_speed)
        .Field("m_width", &Obstacle::m_width);
}

void Decorator::Reflect(Engine::TypeBuilder<Decorator>& t) {
    t.Field("m_id", &Decorator::m_id)
        .Field("m_icon", &Decorator::m_icon)
        .Field("m_layout", &Decorator::m_layout);
}

void LevelObjectData::Reflect(Engine::TypeBuilder<LevelObjectData>& t) {
    // The elements of these two lists are described by the Reflect functions above.
    t.Field("m_obstacles", &LevelObjectData::m_obstacles)
        .Field("m_decorators", &LevelObjectData::m_decorators)
        .Field("m_collectableIcon", &LevelObjectData::m_collectableIcon)
        .Field("m_collectable", &LevelObjectData::m_collectable)
        .Field("m_characterIcon", &LevelObjectData::m_characterIcon)
        .Field("m_character", &LevelObjectData::m_character);
}

ENGINE_REGISTER(Obstacle)
ENGINE_REGISTER(Decorator)
ENGINE_REGISTER(LevelObjectData)

} // namespace Tavvik
