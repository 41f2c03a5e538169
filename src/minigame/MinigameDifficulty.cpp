/*
 * Registers MinigameDifficulty with the engine and holds no other code.
 */
#include "minigame/MinigameDifficulty.h"

namespace Tavvik {

ENGINE_REGISTER(MinigameDifficulty)

} // namespace Tavvik
