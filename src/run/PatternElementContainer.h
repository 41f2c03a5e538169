#pragma once
// Holds one pattern element on an object while a pattern is laid out by hand; the run never reads
// it.
#include "platform/runtime/Component.h"
#include "run/PatternData.h"

namespace Tavvik {

class PatternElementContainer : public Engine::Component {
public:
    PatternElement m_element;

    static void Reflect(Engine::TypeBuilder<PatternElementContainer>& t);
};

} // namespace Tavvik
