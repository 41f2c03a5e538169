/*
 * Registers a plain record of four fields with the engine's reflection, each under its own member
 * name.
 */
#include "core/UrlLink.h"

namespace Tavvik {

ENGINE_REGISTER(UrlLink)

void UrlLink::Reflect(Engine::TypeBuilder<UrlLink>& p_type) {
    p_type.Field("m_name", &UrlLink::m_name)
        .Field("m_urlIOS", &UrlLink::m_urlIOS)
        .Field("m_urlAndroid", &UrlLink::m_urlAndroid)
        .Field("m_sprite", &UrlLink::m_sprite);
}

} // namespace Tavvik
