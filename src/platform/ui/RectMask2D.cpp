#include "platform/ui/RectMask2D.h"

namespace Engine {

ENGINE_REGISTER(RectMask2D)

} // namespace Engine
