/*
 * Looks the skin up by id at each press and passes the result straight on to the gift system.
 */
#include "skins/OpenSkinUrl.h"

#include "core/SkinSetting.h"
#include "rewards/GiftSystem.h"

namespace Tavvik {

ENGINE_REGISTER(OpenSkinUrl)

void OpenSkinUrl::Reflect(Engine::TypeBuilder<OpenSkinUrl>& p_type) {
    p_type.Field("m_skin", &OpenSkinUrl::m_skin);
    p_type.Method("Open", &OpenSkinUrl::Open);
}

void OpenSkinUrl::Open() {
    GiftSystem::UnlockPromoteSkin(SkinSetting::Find(m_skin));
}

} // namespace Tavvik
