#pragma once
// A picture that differs by platform (a store badge): the Android picture, which the desktop
// shares, or the iOS one on an iPhone.
#include <memory>

#include "platform/data/Data.h"
#include "platform/render/DrawingData.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Image;
}

namespace Tavvik {

class ImageOS : public Engine::Component {
public:
    Engine::Ref<Engine::Image> m_image;
    std::shared_ptr<Engine::Sprite> m_android;
    std::shared_ptr<Engine::Sprite> m_iOS;

    void Awake() override;

    static void Reflect(Engine::TypeBuilder<ImageOS>& p_type);
};

} // namespace Tavvik
