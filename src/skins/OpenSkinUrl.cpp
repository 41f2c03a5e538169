#include "skins/OpenSkinUrl.h"

#include "rewards/GiftSystem.h"
#include "skins/SkinSetting.h"

namespace Tavvik {

ENGINE_REGISTER(OpenSkinUrl)

void OpenSkinUrl::Open() { GiftSystem::UnlockPromoteSkin(SkinSetting::Find(m_skin)); }

} // namespace Tavvik
