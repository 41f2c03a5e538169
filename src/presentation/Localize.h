#pragma once
// Puts the text of one key, in the player's language, into a text label (or a text drawn in the
// world) when it is created. The label does not change afterwards.
#include <string>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Text.h"

namespace Tavvik {

class Localize : public Engine::Component {
public:
    // The label to fill; when not set, the label on the same object.
    Engine::Ref<Engine::Text> m_text;
    std::string m_key;

    void Awake() override;

    static void Reflect(Engine::TypeBuilder<Localize>& p_type);
};

} // namespace Tavvik
