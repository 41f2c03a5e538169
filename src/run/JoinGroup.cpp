#include "run/JoinGroup.h"

#include "core/NotificationSystem.h"
#include "platform/physics/Collider2D.h"
#include "run/Bird.h"
#include "run/CameraFocus.h"
#include "run/GameplayController.h"
#include "skins/SkinDisplay.h"

namespace Tavvik {

void JoinGroup::OnEnable() {
    _group = false;
    SetSensing(true);
}

void JoinGroup::OnDisable() {
    SetSensing(true);
}

void JoinGroup::SetSensing(bool p_on) {
    for (Engine::Collider2D* sensor : gameObject()->GetComponents<Engine::Collider2D>())
        if (sensor->isTrigger())
            sensor->SetEnabled(p_on);
}

void JoinGroup::OnTriggerEnter2D(Engine::Collider2D& p_other) {
    if (_group)
        return;
    Bird* other = p_other.GetComponent<Bird>();
    if (!other || other->IsGone())
        return;
    // Only on screen: a touch more than a unit behind the view's left edge does not count.
    if (!(other->transform()->position().x > CameraFocus::MainViewRect().xMin() - 1.f))
        return;
    // A free bird is joined only by a flock member; two free birds touching do nothing.
    if (!GameplayController::BirdContains(other))
        return;
    Bird* bird = m_bird.Get();
    if (!bird || bird->IsGone())
        return;
    if (SkinDisplay* display = bird->m_skinDisplay.Get()) {
        display->Flash();
        // Waking squeaks by itself.
        if (display->Sleeping())
            display->SetSleep(false);
        else
            display->Squeak();
    }
    // The catalogue is read-only in play; the event type predates that promise.
    NotificationSystem::Publish(JoinEvent(bird, const_cast<SkinSetting*>(bird->Skin())));
    _group = true;
    SetSensing(false);
}

void JoinGroup::Reflect(Engine::TypeBuilder<JoinGroup>& t) {
    t.Field("m_bird", &JoinGroup::m_bird);
}

ENGINE_REGISTER(JoinGroup)

} // namespace Tavvik
