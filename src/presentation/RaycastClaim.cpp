#include "presentation/RaycastClaim.h"

namespace Tavvik {

ENGINE_REGISTER(RaycastClaim)

} // namespace Tavvik
