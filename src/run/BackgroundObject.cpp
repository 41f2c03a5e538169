/*
 * Adds up frame time and, whenever it passes the interval drawn in Start, spawns one copy of each
 * template ahead of the player and starts counting again.
 */
#include "run/BackgroundObject.h"

#include "platform/data/Instantiate.h"
#include "platform/math/Random.h"
#include "platform/runtime/Time.h"

namespace Tavvik {

ENGINE_REGISTER(BackgroundObject)

void BackgroundObject::Start() {
    _cooldown = Engine::Random::Range(m_cooldownMin, m_cooldownMax);
    _cooldownCurrent = 0.f;
}

void BackgroundObject::Update() {
    // Also in the menu and after the run: the copies wait ahead until the flock comes by.
    _cooldownCurrent += Engine::Time::deltaTime;
    if (!(_cooldown < _cooldownCurrent))
        return;
    _cooldownCurrent = 0.f;
    const Engine::Transform* player = m_player.Get();
    // Without a player the distances are measured from x = 0.
    const float x = player ? player->position().x : 0.f;
    for (const Engine::TemplateRef& object : m_objects) {
        // Drawn per template, so copies dropped together spread out: with the player at x = 50
        // they land between 60 and 70.
        const float ahead = AheadMin + Engine::Random::Range(0.f, AheadSpread);
        if (object)
            Engine::Instantiate(object, Engine::Vector3(x + ahead, 0.f, 0.f), 0.f);
    }
}

void BackgroundObject::Reflect(Engine::TypeBuilder<BackgroundObject>& t) {
    t.Field("m_player", &BackgroundObject::m_player)
        .Field("m_objects", &BackgroundObject::m_objects)
        .Field("m_cooldownMin", &BackgroundObject::m_cooldownMin)
        .Field("m_cooldownMax", &BackgroundObject::m_cooldownMax);
}

} // namespace Tavvik
