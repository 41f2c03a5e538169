#pragma once
// A position shake: the object's local position jitters by up to the x and y amplitudes, fading
// to nothing over the duration (game time), and ends where it would have been without the shake.
// The shake adds an offset on top of whatever else moves the object: the offset is taken away at
// the start of every frame and put back after the updates, so movers and animations that set the
// position themselves never see it (and overlapping shakes cannot make the object drift).
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Enlisted.h"

namespace Engine {

class PositionShake final : public Component {
public:
    // Starts (or restarts) a shake; a running one ends first.
    void Shake(Vector2 p_amplitude, float p_duration);
    // Ends the shake now and takes its offset away.
    void Stop();
    bool shaking() const { return _remaining > 0; }

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    // Takes the offset of every live shake away (the frame's input phase).
    static void LiftAll();

private:
    void Lift();

    Vector2 _amplitude;
    float _duration = 0;
    float _remaining = 0;
    Vector3 _offset;
    Vector3 _written; // the position as this shake last left it
    Enlisted<PositionShake> _enlisted;
};

namespace Tween {
// Shakes p_target's local position; returns the shake (kept on the object for reuse).
PositionShake* ShakePosition(GameObject* p_target, Vector2 p_amplitude, float p_duration);
// Ends a shake of p_target, if one runs.
void Stop(GameObject* p_target);
} // namespace Tween

} // namespace Engine
