/*
 * Picks the sprite once on waking, by the running platform. A platform whose sprite is not set
 * keeps the picture already in the image; iOS does not fall back to the Android one.
 */
#include "presentation/ImageOS.h"

#include "platform/runtime/Application.h"
#include "platform/ui/Image.h"

namespace Tavvik {

void ImageOS::Awake() {
    Engine::Image* image = m_image.Get();
    if (!image)
        return;
    if (Engine::Application::platform == Engine::RuntimePlatform::IPhonePlayer) {
        if (m_iOS)
            image->sprite = m_iOS;
    } else if (m_android) {
        image->sprite = m_android;
    }
}

void ImageOS::Reflect(Engine::TypeBuilder<ImageOS>& p_type) {
    p_type.Field("m_image", &ImageOS::m_image)
        .Field("m_android", &ImageOS::m_android)
        .Field("m_iOS", &ImageOS::m_iOS);
}

ENGINE_REGISTER(ImageOS)

} // namespace Tavvik
