/*
 * Registers the mask component with the engine; it reflects no fields.
 */
#include "platform/ui/RectMask2D.h"

namespace Engine {

ENGINE_REGISTER(RectMask2D)

void RectMask2D::Reflect(TypeBuilder<RectMask2D>& t) {}

} // namespace Engine
