#pragma once
// A web link of the credits, as the configuration asset lists it: its name, one address per
// mobile store (the Android one serves the desktop too) and its picture.
#include <memory>
#include <string>

#include "platform/data/Data.h"
#include "platform/render/DrawingData.h"

namespace Tavvik {

class UrlLink {
public:
    std::string m_name;
    std::string m_urlIOS;
    std::string m_urlAndroid;
    std::shared_ptr<Engine::Sprite> m_sprite;

    static void Reflect(Engine::TypeBuilder<UrlLink>& p_type);
};

} // namespace Tavvik
