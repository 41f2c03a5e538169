/*
 * Moves a bird across the view and keeps its badge in step with its state. Start measures the
 * camera and draws a random place, direction and speed, and Update swims and turns within that
 * width. Setting a skin, starting and being caught all end in UpdateNew, which alone creates the
 * badge or takes it away during play. MinigameSystem hands out the skins, reports catches and
 * slows the remaining birds on a retry.
 */
#include "minigame/MinigameSkin.h"

#include "core/SkinSetting.h"
#include "minigame/MinigameSystem.h"
#include "platform/data/Instantiate.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "run/FollowTarget.h"
#include "skins/SkinDisplay.h"

namespace Tavvik {

void MinigameSkin::Start() {
    if (Engine::Camera* camera = Engine::Camera::main()) {
        // The orthographic size is half the height of the view. A size of 10 with an aspect of 0.5
        // gives a half width of 5, so birds start between -4 and 4.
        const float halfHeight = camera->orthographicSize;
        const float halfWidth = halfHeight * camera->aspect();
        const Engine::Vector3 centre = camera->transform()->position();
        _bounds = {centre.x - halfWidth, centre.y - halfHeight, halfWidth * 2.f, halfHeight * 2.f};
    }
    if (m_move) {
        const float e = HalfExtent();
        Engine::Transform* t = transform();
        Engine::Vector3 position = t->position();
        position.x = Engine::Random::Range(SwimMargin - e, e - SwimMargin);
        t->SetPosition(position);
        SetDirection(Engine::Random::Range(0, 2) == 0 ? 1.f : -1.f);
        _speed = Engine::Random::Range(MinigameSystem::MinigameItemSpeedMin,
                                       MinigameSystem::MinigameItemSpeedMax);
    }
    UpdateNew();
}

void MinigameSkin::SetDirection(float p_direction) {
    // The value is both the sign of the movement and the x scale that mirrors the image, so it
    // must be 1 or -1; another size would change the speed and stretch the bird.
    _coef = p_direction;
    Engine::Transform* t = transform();
    Engine::Vector3 scale = t->localScale();
    scale.x = p_direction;
    t->SetLocalScale(scale);
}

void MinigameSkin::Update() {
    if (!m_move)
        return;
    Engine::Transform* t = transform();
    Engine::Vector3 position = t->position();
    position.x += _coef * Engine::Time::deltaTime * _speed;
    t->SetPosition(position);
    const float e = HalfExtent();
    // The direction is tested along with the place. With a turn at 4, a bird that overshoots to
    // 4.3 turns back once; if it is still past 4 on the next frame, it is not turned again.
    if ((position.x >= e - SwimMargin && _coef > 0.f) ||
        (position.x <= SwimMargin - e && _coef < 0.f))
        SetDirection(-_coef);
}

void MinigameSkin::Catch(Engine::GameObject*) {
    // Set before UpdateNew, which then removes the badge even though the skin is not owned yet.
    // MinigameSystem::Reset also uses the flag to find the birds to destroy.
    m_catched = true;
    if (SkinDisplay* display = m_skinDisplay.Get()) {
        display->Squeak();
        display->Flash();
    }
    UpdateNew();
}

void MinigameSkin::SetSetting(const SkinSetting* p_setting) {
    m_setting = p_setting;
    if (SkinDisplay* display = m_skinDisplay.Get())
        display->SetSkin(p_setting);
    UpdateNew();
}

void MinigameSkin::Reset() {
    // A speed drawn between 16 and 20 becomes 12 to 16 after one retry.
    _speed -= RetrySlowdown;
}

void MinigameSkin::UpdateNew() {
    if (!m_new || !m_setting)
        return;
    if (!m_catched && !m_setting->IsOwned()) {
        // UpdateNew runs from several places, so an existing badge is kept and not doubled.
        if (_new)
            return;
        Engine::GameObject* badge = Engine::Instantiate(m_new);
        FollowTarget* follow = badge->GetComponent<FollowTarget>();
        if (!follow)
            follow = badge->AddComponent<FollowTarget>();
        // Without a root the badge follows the bird's own object.
        follow->SetTarget(m_root ? m_root.Get() : gameObject());
        _new.Reset(badge);
    } else if (Engine::GameObject* badge = _new.Get()) {
        Engine::Destroy(badge);
        _new.Reset(nullptr);
    }
}

void MinigameSkin::OnDestroy() {
    // The badge is a scene object of its own: it goes with its bird.
    if (Engine::GameObject* badge = _new.Get())
        Engine::Destroy(badge);
}

void MinigameSkin::Reflect(Engine::TypeBuilder<MinigameSkin>& p_type) {
    p_type.Base<AbsMinigameSkin>()
        .Field("m_new", &MinigameSkin::m_new)
        .Field("m_root", &MinigameSkin::m_root)
        .Field("m_skinDisplay", &MinigameSkin::m_skinDisplay)
        .Field("m_move", &MinigameSkin::m_move);
}

ENGINE_REGISTER(MinigameSkin)

} // namespace Tavvik
