/*
 * Binds the nested pattern records, from the asset down to the single element, to their names in
 * data and registers them.
 */
#include "run/PatternData.h"

namespace Tavvik {

void PatternElement::Reflect(Engine::TypeBuilder<PatternElement>& t) {
    // Both payloads are bound whatever m_type says; PatternGenerator reads the one that matches.
    t.Field("m_type", &PatternElement::m_type)
        .Field("m_obstacle", &PatternElement::m_obstacle)
        .Field("m_decorator", &PatternElement::m_decorator)
        .Field("m_position", &PatternElement::m_position)
        .Field("m_rotation", &PatternElement::m_rotation)
        .Field("m_scale", &PatternElement::m_scale);
}

void Pattern::Reflect(Engine::TypeBuilder<Pattern>& t) {
    // PatternGenerator::Start rejects a length below 1, so the default of 0 must be overridden in
    // content.
    t.Field("m_elements", &Pattern::m_elements)
        .Field("m_length", &Pattern::m_length)
        .Field("m_difficulty", &Pattern::m_difficulty);
}

void PatternData::Reflect(Engine::TypeBuilder<PatternData>& t) {
    t.Field("m_patterns", &PatternData::m_patterns);
}

ENGINE_REGISTER(PatternElement)
ENGINE_REGISTER(Pattern)
ENGINE_REGISTER(PatternData)

} // namespace Tavvik
