/*
 * Registers the difficulty row with the engine and exposes its slot values by name.
 */
#include "core/MinigameDifficulty.h"

namespace Tavvik {

ENGINE_REGISTER(MinigameDifficulty)

void MinigameDifficulty::Reflect(Engine::TypeBuilder<MinigameDifficulty>& p_type) {
    p_type.Field("m_values", &MinigameDifficulty::m_values);
}

} // namespace Tavvik
