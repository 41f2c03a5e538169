/*
 * Looks up a sprite by its path on waking and puts it in the image; an empty path or a failed
 * lookup leaves the picture as it was.
 */
#include "presentation/ImageResource.h"

#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

namespace Tavvik {

void ImageResource::Awake() {
    if (m_path.empty())
        return;
    std::shared_ptr<Engine::Sprite> sprite = Engine::Sprite::Find(m_path);
    if (!m_image)
        m_image.Reset(GetComponent<Engine::Image>());
    if (Engine::Image* image = m_image.Get(); image && sprite)
        image->sprite = sprite;
}

ENGINE_REGISTER(ImageResource)

void ImageResource::Reflect(Engine::TypeBuilder<ImageResource>& p_type) {
    p_type.Field("m_image", &ImageResource::m_image).Field("m_path", &ImageResource::m_path);
}

} // namespace Tavvik
