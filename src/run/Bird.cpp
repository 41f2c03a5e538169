#include "run/Bird.h"

#include <algorithm>

#include "core/NotificationSystem.h"
#include "core/RandomSkin.h"
#include "platform/math/Random.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Time.h"
#include "run/GameController.h"
#include "run/GameplayController.h"
#include "run/PlayerController.h"
#include "skins/SkinDisplay.h"

namespace Tavvik {

using Engine::Vector2;
using Engine::Vector3;
using Engine::Mathf::Sign;

namespace {
// The flock's base speed, a fifth of which a waiting bird drifts with.
float FlapCoefX() {
    PlayerController* player = PlayerController::Instance();
    return player ? player->m_flapCoef.x : 0.f;
}
} // namespace

void Bird::SetSkin(const SkinSetting* p_skin) {
    _skin = p_skin;
    if (SkinDisplay* display = m_skinDisplay.Get())
        display->SetSkin(p_skin);
}

Vector2 Bird::Correction(Vector2 p_position, Vector2 p_separation, Vector2 p_leader,
                         int p_flockSize) {
    float dx = p_separation.x;
    float dy = p_separation.y;
    // Cohesion: a bird that strays too far from the leader is pulled back toward it.
    const int band = p_flockSize / 3; // grows by one for every three birds
    float bandX = static_cast<float>(band) + 1.5f;
    if (std::fabs(p_leader.x - p_position.x) > bandX)
        dx += Sign(p_leader.x - p_position.x) * CohesionPull;
    if (std::fabs(p_leader.y - p_position.y) > CohesionBandY)
        dy += Sign(p_leader.y - p_position.y) * CohesionPull;
    // Nobody is pushed to within a unit of the leader's x, nor past it.
    if (p_position.x + dx > p_leader.x - LeaderGap)
        dx = 0.f;
    Vector2 offset{dx, dy};
    float length = offset.magnitude();
    if (length > MaxCorrection)
        offset = offset * (MaxCorrection / length);
    return offset;
}

bool Bird::IsGone() const {
    const Engine::GameObject* go = gameObject();
    return !go->activeInHierarchy() || go->isDestroyQueued() || !enabled();
}

void Bird::Flap(Vector2 p_flap) {
    Vector2 position = _transform->position();
    Vector2 separation = GameplayController::Separation(*this);
    Vector3 leader = GameplayController::PlayerPosition();
    QueueFlap(p_flap, Correction(position, separation, {leader.x, leader.y},
                                 GameplayController::BirdCount()));
}

void Bird::QueueFlap(Vector2 p_flap, Vector2 p_correction) {
    _flap = p_flap + p_correction;
    _commands.push_back(CommandFlap{0.f});
    // The puff marks the tap; the velocity comes with the delay.
    PlayFeathers();
}

void Bird::PlayFeathers() {
    if (Engine::ParticleSystem* puff = m_particle.Get()) {
        puff->gameObject()->SetActive(true);
        puff->Play();
    }
}

void Bird::Awake() {
    _commands.clear();
    _transform = transform();
    // Drawn while the scene loads, in the scene's order, so that one seed gives one course.
    if (m_randomSkin) {
        if (!_skin)
            if (const SkinSetting* skin = RandomSkin::GetRandom(false, false))
                SetSkin(skin);
        // Nobody's bird yet: it sleeps until the flock takes it in.
        if (SkinDisplay* display = m_skinDisplay.Get())
            display->SetSleep(true);
    }
}

void Bird::OnEnable() {
    _commands.clear();
    // A recycled bird never starts inside the flock frame.
    if (GameController::IsStarted() && _transform->parent())
        _transform->SetParent(nullptr);
    _gravityScale = 0.f;
    _flap = Vector2::zero();
    if (Engine::Rigidbody2D* body = m_physicsBody.Get()) {
        body->SetGravityScale(0.f);
        body->SetVelocity(Vector2::zero());
    }
    _defaultPosSet = false;
    _currentIdle = Engine::Random::Range(0.f, 1.f);
}

void Bird::Update() {
    Engine::Rigidbody2D* body = m_physicsBody.Get();
    if (GameController::IsPaused() || !GameController::IsStarted()) {
        if (body)
            body->SetSimulated(false);
        return;
    }
    const float step = Engine::Time::deltaTime;
    if (body)
        body->SetSimulated(true);

    // Newest first; every due command applies the latest flap vector, whichever tap queued it.
    for (size_t i = _commands.size(); i-- > 0;) {
        _commands[i].m_current += step;
        if (_commands[i].m_current >= m_delay) {
            _orientation = FlapOrientation;
            if (SkinDisplay* display = m_skinDisplay.Get())
                display->BeatWings();
            if (body)
                body->SetVelocity(_flap * GameplayController::CoefSpeed());
            _commands.erase(_commands.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    if (body) {
        Vector2 velocity = body->velocity();
        velocity.y = std::clamp(velocity.y, MinVerticalSpeed, MaxVerticalSpeed);
        body->SetVelocity(velocity);
        body->SetGravityScale(_gravityScale * GameplayController::CoefGravity());
    }

    _transform->SetRotation(_orientation);
    _orientation = std::max(_orientation - FlapOrientation * step, 0.f);

    Vector3 position = _transform->position();
    if (position.y > Ceiling) {
        position.y = Ceiling;
        _transform->SetPosition(position);
    }
    if (position.y < Floor) {
        // Fell out of the world.
        NotificationSystem::Publish(KillEvent(this));
        return;
    }

    if (_gravityScale <= 0.f) {
        if (!_defaultPosSet) {
            _defaultPos = position.y;
            _defaultPosSet = true;
        }
        _currentIdle += step;
        bool wrapped = false;
        if (_currentIdle > 1.f) {
            _currentIdle -= 1.f;
            _maxY = Engine::Random::Range(0.3f, 0.7f);
            wrapped = true;
        }
        position = _transform->position();
        position.y = _defaultPos + m_animationIdle.Evaluate(_currentIdle) * _maxY;
        position.x += step * IdleDrift * FlapCoefX() * GameplayController::CoefSpeed();
        _transform->SetPosition(position);
        if (wrapped)
            PlayFeathers();
    }
}

void Bird::Reflect(Engine::TypeBuilder<Bird>& t) {
    t.Field("m_delay", &Bird::m_delay)
        .Field("m_physicsBody", &Bird::m_physicsBody)
        .Field("m_particle", &Bird::m_particle)
        .Field("m_skinDisplay", &Bird::m_skinDisplay)
        .Field("m_animationIdle", &Bird::m_animationIdle)
        .Field("m_randomSkin", &Bird::m_randomSkin);
}

ENGINE_REGISTER(Bird)

} // namespace Tavvik
