#pragma once
// Keeps its object alive across scene loads, from the moment it starts.
#include "platform/runtime/Component.h"
#include "platform/data/Data.h"

namespace Tavvik {

class DontDestroyOnLoad : public Engine::Component {
public:
    void Start() override;
};

} // namespace Tavvik
