#pragma once
// The ears of the scene: placed sounds are heard from this object's position. The latest
// enabled listener is the one that hears.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {

class AudioListener : public Component {
public:
    void OnEnable() override;
    void LateUpdate() override;
    // Moves the ears now (a controller that moves the listener need not wait for the frame end).
    void Follow();
};

} // namespace Engine
