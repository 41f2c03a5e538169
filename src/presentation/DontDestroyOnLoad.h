#pragma once
// Keeps its object alive across scene loads, from the moment it starts.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class DontDestroyOnLoad : public Engine::Component {
public:
    void Start() override;
};

} // namespace Tavvik
