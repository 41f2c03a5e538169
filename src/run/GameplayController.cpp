/*
 * Runs the flock from launch to last death. Start elects a leader and puts the birds' displays to
 * sleep; the delayed StartGameEvent wakes them and hangs them under a moving frame, which Update
 * then pushes to the right while it adds to the score. Joins and deaths arrive as events and
 * change m_birds, and UpdateLeader must follow whenever the front bird may have changed, since the
 * delays, the camera and the shared player position hang on it. The static functions go through
 * _instance, so they give neutral answers until Start has set it.
 */
#include "run/GameplayController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/NotificationSystem.h"
#include "core/SkinSetting.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/data/Instantiate.h"
#include "platform/data/ObjectPool.h"
#include "platform/math/Random.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SessionReset.h"
#include "platform/runtime/Time.h"
#include "presentation/AudioSystem.h"
#include "run/Bird.h"
#include "run/CameraFocus.h"
#include "run/FollowTarget.h"
#include "run/GameController.h"
#include "run/JoinGroup.h"
#include "run/PlayerController.h"
#include "run/ScoreIncrementDisplay.h"
#include "skins/SkinDisplay.h"

namespace Tavvik {

using Engine::Vector2;
using Engine::Vector3;

// ---- GameplayController -------------------------------------------------------------------------

const std::vector<Engine::Ref<Bird>>* GameplayController::Birds() {
    GameplayController* c = Instance();
    return c ? &c->m_birds : nullptr;
}

// Without a controller the answer is 1, which leaves a product unchanged. The size includes
// entries whose bird is gone until Flap or UpdateLeader drops them.
int GameplayController::BirdCount() {
    GameplayController* c = Instance();
    return c ? static_cast<int>(c->m_birds.size()) : 1;
}

Bird* GameplayController::BirdLeader() {
    GameplayController* c = Instance();
    return c ? c->_leader.Get() : nullptr;
}

// The position is refreshed from the leader at each call. With no leader, the last one stored is
// returned, so callers do not see a jump to the origin when the flock loses its front bird.
Vector3 GameplayController::PlayerPosition() {
    GameplayController* c = Instance();
    if (!c)
        return Vector3::zero();
    if (Bird* leader = c->_leader.Get())
        c->_playerPos = leader->transform()->position();
    return c->_playerPos;
}

// The curve is read at the fraction of m_maxDuration that has passed: 30 seconds into a run of 120
// reads it at 0.25. The fraction is not capped, so after 120 seconds it goes above 1 and the curve
// itself decides what follows.
float GameplayController::CoefSpeed() {
    GameplayController* c = Instance();
    if (!c)
        return 1.f;
    // A run length of zero would divide by zero: the run is then at the end of its curve.
    float t = c->m_maxDuration > 0.f ? GameController::CurrentTime() / c->m_maxDuration : 1.f;
    return c->m_coefSpeed.Evaluate(t);
}

float GameplayController::CoefGravity() {
    GameplayController* c = Instance();
    if (!c)
        return 1.f;
    // The gravity curve is read at the speed coefficient, not at the elapsed time. A change to the
    // speed curve therefore shifts gravity as well, and this curve's horizontal axis must cover
    // the range of values the speed curve gives.
    return c->m_coefGravity.Evaluate(CoefSpeed());
}

bool GameplayController::BirdContains(const Bird* p_bird) {
    GameplayController* c = Instance();
    if (!c || !p_bird)
        return false;
    return std::any_of(c->m_birds.begin(), c->m_birds.end(),
                       [p_bird](const Engine::Ref<Bird>& b) { return b.Get() == p_bird; });
}

bool GameplayController::BirdContains(int p_skinId) {
    GameplayController* c = Instance();
    if (!c)
        return false;
    return std::any_of(c->m_birds.begin(), c->m_birds.end(),
                       [p_skinId](const Engine::Ref<Bird>& b) {
                           // Empty entries and birds that have no skin yet match no id.
                           return b && b->Skin() && b->Skin()->m_id == p_skinId;
                       });
}

Vector2 GameplayController::Separation(const Bird& p_bird) {
    GameplayController* c = Instance();
    if (!c)
        return {};
    // A lone call (not from a tap): one pass over the flock.
    std::vector<FlockGrid::Entry> entries;
    // The leader never enters the list, so it pushes nobody, yet it can still be the bird asked
    // about. Flap reaches the same rule through the flag on its entries.
    const Bird* leader = c->_leader.Get();
    for (const Engine::Ref<Bird>& ref : c->m_birds)
        if (const Bird* bird = ref.Get(); bird && bird != leader)
            entries.push_back({bird->transform()->position(), bird});
    return FlockGrid::SeparationBruteForce(entries, p_bird.transform()->position(), &p_bird);
}

void GameplayController::Flap(Vector2 p_flapCoef) {
    GameplayController* c = Instance();
    if (!c || GameController::IsPaused() || GameController::IsGameOver())
        return;
    AudioSystem::PlaySFX("Flap" + std::to_string(Engine::Random::Range(1, 3)));
    // The birds flap from the last of the list to the first, and an entry whose bird is gone is
    // dropped on the way; each bird sees the flock's size as it stands at its turn.
    // Flock birds share the flock frame as their parent: its matrix is worked out once, not once
    // a bird (the same sums as the birds' own position()).
    c->_tapBirds.clear();
    const Engine::Transform* parent = nullptr;
    Engine::Transform::Affine toWorld;
    // Walking down from the end keeps the erase harmless: it shifts only entries already visited.
    // With five entries and the one at index 2 empty, the birds at 4 and 3 record a flock of 5,
    // those at 1 and 0 a flock of 4.
    for (size_t i = c->m_birds.size(); i-- > 0;) {
        Bird* bird = c->m_birds[i].Get();
        if (!bird) {
            c->m_birds.erase(c->m_birds.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const Engine::Transform* transform = bird->transform();
        Vector3 position = transform->localPosition();
        if (const Engine::Transform* p = transform->parent()) {
            // The matrix is worked out again only when the parent differs from that of the bird
            // before, so birds under another parent still get a correct world position. A bird
            // without a parent keeps its local position, which is then its world position.
            if (p != parent) {
                parent = p;
                toWorld = p->LocalToWorld();
            }
            position = toWorld.Apply(position);
        }
        c->_tapBirds.push_back({bird, position, static_cast<int>(c->m_birds.size())});
    }
    // Every bird is corrected against the flock as it stands at the tap (the flaps only queue, so
    // nobody moves during the walk): all the separations are worked out together, each close pair
    // once. The leader is pushed like anybody but pushes nobody.
    const Bird* leader = c->_leader.Get();
    c->_tapEntries.clear();
    for (const TapBird& t : c->_tapBirds)
        c->_tapEntries.push_back({t.position, t.bird, t.bird != leader});
    // The grid is built from this tap's entries before the separations are asked for. Birds,
    // entries and separations share one index, which the loop below relies on: nothing may be
    // sorted or removed between here and there.
    c->_grid.Build(c->_tapEntries);
    c->_grid.SeparationOfAll(c->_tapSeparations);
    // Read once before the loop, so that all birds are corrected towards the same leader position.
    const Vector3 leaderAt = PlayerPosition();
    const Vector2 flap{0.f, p_flapCoef.y};
    for (size_t k = 0; k < c->_tapBirds.size(); ++k) {
        const TapBird& t = c->_tapBirds[k];
        t.bird->QueueFlap(flap, Bird::Correction(t.position, c->_tapSeparations[k],
                                                 {leaderAt.x, leaderAt.y}, t.flockSize));
    }
    NotificationSystem::Publish(FlapEvent());
}

// Elects the bird with the largest x, then hands out what depends on that choice: each bird's
// delay, the stored player position and the camera's target. With no bird left it stops after
// clearing the leader, and the position and the camera target stay as they were.
void GameplayController::UpdateLeader() {
    _leader.Reset(nullptr);
    Bird* leader = nullptr;
    for (size_t i = m_birds.size(); i-- > 0;) {
        Bird* bird = m_birds[i].Get();
        if (!bird) {
            m_birds.erase(m_birds.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Between birds level in x, the later one in the list leads.
        if (!leader || bird->transform()->position().x > leader->transform()->position().x)
            leader = bird;
    }
    if (!leader)
        return;
    _leader.Reset(leader);
    const float leaderX = leader->transform()->position().x;
    // The walk above has dropped the empty entries, so each reference here holds a bird. The
    // leader has the largest x, so no delay is negative: with DelayPerUnit at 0.1, a bird 3 units
    // behind gets 0.3.
    for (const Engine::Ref<Bird>& ref : m_birds) {
        Bird* bird = ref.Get();
        bird->SetDelay(bird == leader ? 0.f
                                      : (leaderX - bird->transform()->position().x) * DelayPerUnit);
    }
    _playerPos = leader->transform()->position();
    if (CameraFocus* focus = m_cameraFocus.Get())
        focus->SetTarget(leader->gameObject());
}

void GameplayController::Restart() {
    Engine::ObjectPool::Clear();
    Engine::Runtime::Get().LoadScene("SceneGame");
}

void GameplayController::HandleEvent(const StartGameEvent& p_event) {
    // Only the event with m_delay set launches the flock; one without it changes nothing here.
    if (!p_event.m_delay)
        return;
    if (Engine::Animator* branch = m_branch.Get())
        branch->SetTrigger("Bounce");
    if (Engine::Animation* level = m_level.Get())
        level->Play();
    // From here on the birds hang under the frame, so the frame's movement in Update carries them
    // to the right while their own flaps are vertical only.
    Engine::Transform* frame = m_movePlayer.Get();
    for (const Engine::Ref<Bird>& ref : m_birds) {
        Bird* bird = ref.Get();
        if (!bird)
            continue;
        // Flock birds never offer themselves for joining.
        if (JoinGroup* sensor = bird->GetComponentInChildren<JoinGroup>(true))
            Engine::Destroy(sensor->gameObject());
        bird->SetGravityScale(m_gravityScale);
        if (Engine::Rigidbody2D* body = bird->m_physicsBody.Get())
            body->SetSimulated(true);
        if (frame)
            bird->transform()->SetParent(frame);
        // Ends the sleep that Start put the displays into.
        if (SkinDisplay* display = bird->m_skinDisplay.Get())
            display->SetSleep(false);
    }
}

void GameplayController::HandleEvent(const PauseEvent& p_event) {
    Engine::Animation* level = m_level.Get();
    if (!level)
        return;
    // Any state other than Game stops the clip by setting its speed to 0, which keeps its place.
    // On the way back the speed is set to 1 before Play is called.
    Engine::AnimationState* state = level->GetState("Level");
    if (state)
        state->speed = p_event.m_state == PauseState::Game ? 1.f : 0.f;
    if (p_event.m_state == PauseState::Game)
        level->Play("Level");
}

void GameplayController::HandleEvent(const JoinEvent& p_event) {
    Bird* bird = p_event.m_bird;
    if (!bird || !bird->IsAlive() || !bird->m_physicsBody || !bird->transform())
        return;
    // A bird already in the flock would flap and count twice.
    if (BirdContains(bird))
        return;
    // The bird must be in the list before UpdateLeader runs below, so that it gets its delay and
    // can itself become leader if it is in front.
    m_birds.emplace_back(bird);
    if (Engine::Transform* frame = m_movePlayer.Get())
        bird->transform()->SetParent(frame);
    Engine::Rigidbody2D* body = bird->m_physicsBody.Get();
    // This is still the leader from before the join. The newcomer takes over its velocity so that
    // it moves with the flock from the start; with no leader it begins at rest.
    Bird* leader = _leader.Get();
    Engine::Rigidbody2D* leaderBody = leader ? leader->m_physicsBody.Get() : nullptr;
    body->SetVelocity(leaderBody ? leaderBody->velocity() : Vector2::zero());
    bird->SetGravityScale(m_gravityScale);
    UpdateLeader();

    if (m_feedbackCapture) {
        Engine::GameObject* feedback =
            Engine::Instantiate(m_feedbackCapture, bird->transform()->position(), 0.f);
        if (feedback) {
            // UpdateLeader has just dropped empty entries and the newcomer is counted, so the
            // label gives the flock's new size: the bird that makes it four shows "x4".
            const std::string label = "x" + std::to_string(m_birds.size());
            if (auto* display = feedback->GetComponent<ScoreIncrementDisplay>())
                display->SetText(label);
            else if (auto* text = feedback->GetComponentInChildren<Engine::TextMesh>(true))
                text->text = label;
            if (auto* follow = feedback->GetComponent<FollowTarget>())
                follow->SetTarget(bird->gameObject());
        }
    }
}

// Serves free birds as well as flock birds. Both get the death feedback and go back to the pool,
// but the hit sound, the flash and the removal from the list are for members only.
void GameplayController::HandleEvent(const KillEvent& p_event) {
    Bird* bird = p_event.m_bird;
    if (!bird || !bird->IsAlive())
        return;
    const bool member = BirdContains(bird);
    // Noted before the list changes, because a new leader is needed only when the old one died.
    // The other birds' delays are measured from the leader, so they stay valid when a follower
    // dies.
    const bool wasLeader = _leader.Get() == bird;
    if (member) {
        AudioSystem::PlaySFX("BirdHit");
        GameController::Blood(true);
        std::erase_if(m_birds, [bird](const Engine::Ref<Bird>& b) { return b.Get() == bird; });
    }
    if (m_feedbackDeath) {
        Engine::GameObject* feedback =
            Engine::Instantiate(m_feedbackDeath, bird->transform()->position(), 0.f);
        // Each burst gets its own material, copied from the dead bird's particles, so the feathers
        // match its skin and the burst does not share the bird's material object.
        SkinDisplay* display = bird->m_skinDisplay.Get();
        Engine::ParticleSystem* feathers = display ? display->m_particles.Get() : nullptr;
        if (feedback && feathers)
            for (auto* burst : feedback->GetComponentsInChildren<Engine::ParticleSystem>(true))
                burst->SetMaterial(std::make_shared<Engine::Material>(*feathers->material()));
    }
    // The dead bird has to be off the list by now: otherwise the flock would never count as empty,
    // and UpdateLeader could elect the same bird again.
    if (m_birds.empty())
        GameController::GameOver();
    else if (wasLeader)
        UpdateLeader();
    // Comes last because the steps above still read the bird's position and skin display.
    Engine::ObjectPool::Release(bird->gameObject());
}

void GameplayController::Start() {
    _audioListener.Reset(Engine::FindObjectOfType<Engine::AudioListener>());
    UpdateLeader();
    // Undoes the lower rate a slow device chose at the end of the previous run.
    Engine::Application::targetFrameRate = 60;
    NotificationSystem::Subscribe(this);
    _instance.Reset(this);
    // Asked for once and given to the whole starting flock, so all its birds wear the same skin.
    const SkinSetting* skin = GameController::Skin();
    for (const Engine::Ref<Bird>& ref : m_birds) {
        Bird* bird = ref.Get();
        if (!bird)
            continue;
        bird->SetSkin(skin);
        if (SkinDisplay* display = bird->m_skinDisplay.Get())
            display->SetSleep(true);
    }
}

// Nothing here moves or scores before the start, during a pause or after the end. The frame moves
// first, so the listener at the bottom is placed where the leader is after this frame's step.
void GameplayController::Update() {
    if (!GameController::IsStarted() || GameController::IsPaused() || GameController::IsGameOver())
        return;
    const float step = Engine::Time::deltaTime;
    const float coefSpeed = CoefSpeed();
    if (Engine::Transform* frame = m_movePlayer.Get()) {
        PlayerController* player = PlayerController::Instance();
        Vector3 position = frame->localPosition();
        position.x += step * (player ? player->m_flapCoef.x : 0.f) * coefSpeed;
        frame->SetLocalPosition(position);
    }
    // Points grow with time, speed and flock size: a step of 0.02 seconds at a coefficient of 1.5
    // with 4 birds adds 0.12.
    GameController::IncrementScore(step * coefSpeed * static_cast<float>(BirdCount()));
    Bird* leader = _leader.Get();
    if (Engine::Transform* background = m_background.Get(); background && leader) {
        Vector3 position = background->localPosition();
        // The step serves as the blend fraction, so the background closes part of the gap each
        // frame, 2 percent at a step of 0.02, and trails the leader smoothly instead of sticking
        // to it.
        position.x = Engine::Mathf::Lerp(position.x, leader->transform()->localPosition().x, step);
        background->SetLocalPosition(position);
    }
    if (Engine::AudioListener* listener = _audioListener.Get()) {
        listener->transform()->SetPosition(PlayerPosition());
        listener->Follow();
    }
}

void GameplayController::OnDestroy() {
    // Clears the reference only if it is still this controller's, so that one destroyed late does
    // not wipe out a successor that has already started.
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

void GameplayController::Reflect(Engine::TypeBuilder<GameplayController>& t) {
    t.Field("m_birds", &GameplayController::m_birds)
        .Field("m_movePlayer", &GameplayController::m_movePlayer)
        .Field("m_gravityScale", &GameplayController::m_gravityScale)
        .Field("m_maxDuration", &GameplayController::m_maxDuration)
        .Field("m_coefSpeed", &GameplayController::m_coefSpeed)
        .Field("m_coefGravity", &GameplayController::m_coefGravity)
        .Field("m_cameraFocus", &GameplayController::m_cameraFocus)
        .Field("m_background", &GameplayController::m_background)
        .Field("m_branch", &GameplayController::m_branch)
        .Field("m_level", &GameplayController::m_level)
        .Field("m_feedbackCapture", &GameplayController::m_feedbackCapture)
        .Field("m_feedbackDeath", &GameplayController::m_feedbackDeath);
    t.Method("Restart", &GameplayController::Restart);
}

ENGINE_REGISTER(GameplayController)

ENGINE_SESSION_RESET_OF(GameplayController) {
    // The position is static and outlives the controller, so without this a new session could
    // answer with the last place of the old flock until a leader is elected.
    _playerPos = {};
}

} // namespace Tavvik
