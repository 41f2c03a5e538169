#include "core/UrlLink.h"

namespace Tavvik {

ENGINE_REGISTER(UrlLink)

} // namespace Tavvik
