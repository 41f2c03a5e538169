/*
 * Exposes the held element to reflection by name and registers the component.
 */
#include "run/PatternElementContainer.h"

namespace Tavvik {
ENGINE_REGISTER(PatternElementContainer)

void PatternElementContainer::Reflect(Engine::TypeBuilder<PatternElementContainer>& t) {
    t.Field("m_element", &PatternElementContainer::m_element);
}

} // namespace Tavvik
