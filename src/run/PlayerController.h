#pragma once
// The input surface of the game scene: a press on its area, or the space key, is a tap. The first
// tap starts the run and flaps at once; every tap after it flaps. Its area is the interface
// graphic on its object (a transparent full-screen picture), so buttons drawn over it take their
// own taps; without one, any press counts.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"
#include "platform/ui/UIEvents.h"

namespace Tavvik {

class PlayerController : public Engine::Component, public Engine::IPointerDownHandler {
public:
    // x: the flock's speed in units per second at speed coefficient 1; y: the upward speed of a
    // flap.
    Engine::Vector2 m_flapCoef;
    // Until the game-over screen takes over, a tap after the run's result reloads the game scene.
    bool m_restartOnTap = false;

    static PlayerController* Instance() { return _instance.Get(); }

    void Touch();

    void HandleEvent(const GameOverEvent& p_event);
    void OnPointerDown(Engine::PointerEventData& p_event) override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<PlayerController>& t);

private:
    // Space or Enter, unless the interface takes it (a framed button, a field being typed in).
    static bool FlapKey();
    bool PlayAreaReachable() const;
    static inline Engine::Ref<PlayerController> _instance;
    bool _gameOverShown = false;
    bool _hasArea = false;
};

} // namespace Tavvik
