#include "run/PatternElementContainer.h"

namespace Tavvik {
ENGINE_REGISTER(PatternElementContainer)
}
