#pragma once
// Shows a picture found by name when created (the image on the same object unless another is
// given), so that screens can name pictures that are not known when the layout is made.
#include <string>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Image;
}

namespace Tavvik {

class ImageResource : public Engine::Component {
public:
    Engine::Ref<Engine::Image> m_image;
    std::string m_path;

    void Awake() override;

    static void Reflect(Engine::TypeBuilder<ImageResource>& p_type);
};

} // namespace Tavvik
