#include "missions/MissionData.h"

namespace Tavvik {

ENGINE_REGISTER(MissionData)

} // namespace Tavvik
