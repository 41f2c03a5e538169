/*
 * Lays out a share picture from a run's score and capture or from a skin, with the camera sized so
 * the middle square spans m_size world units. Parts that are not assigned are skipped. SetScore
 * takes the sprite that ScreenshotSystem holds at that moment, so the run has to be captured
 * before it is called.
 */
#include "presentation/ShareComposition.h"

#include "core/SkinSetting.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "presentation/ScreenshotSystem.h"
#include "skins/SkinDisplay.h"

namespace Tavvik {

void ShareComposition::Awake() {
    // The capture is the middle square of a picture the shape of the screen: size the view so
    // that square always holds the same layout.
    Engine::Camera* camera = m_camera.Get();
    const int width = ScreenshotSystem::Width(), height = ScreenshotSystem::Height();
    // The capture sizes start at 0; the camera then keeps its own size, and the divisions below
    // are avoided.
    if (!camera || width <= 0 || height <= 0)
        return;
    const float aspect = float(width) / float(height);
    // orthographicSize is half the view's height. With m_size 10, a wide screen gets 5; a 1000 x
    // 2000 one gets 5 / 0.5 = 10, a view 20 high and 10 wide.
    camera->orthographicSize = aspect >= 1.f ? m_size * 0.5f : m_size * 0.5f / aspect;
}

void ShareComposition::SetScore(int p_score) {
    if (Engine::TextMesh* score = m_score.Get())
        score->text = std::to_string(p_score);
    Engine::SpriteRenderer* picture = m_screenshot.Get();
    if (!picture)
        return;
    std::shared_ptr<Engine::Sprite> sprite = ScreenshotSystem::GetSprite();
    // Before the first capture this is nullptr, which empties the picture.
    picture->sprite = sprite;
    if (sprite && sprite->size().x > 0.f) {
        // The capture's pivot is its bottom left: centre it on the renderer's own place.
        const float scale = m_screenshotSize / sprite->size().x;
        picture->transform()->SetLocalScale({scale, scale, 1.f});
        Engine::Vector3 at = picture->transform()->localPosition();
        // With m_screenshotSize 4, x becomes -2 and the picture spans -2 to 2; y and z stay as
        // laid out.
        picture->transform()->SetLocalPosition({-m_screenshotSize * 0.5f, at.y, at.z});
    }
}

void ShareComposition::SetSkin(const SkinSetting* p_skin) {
    if (!p_skin)
        return;
    if (SkinDisplay* display = m_skinDisplay.Get())
        display->SetSkin(p_skin);
    if (Engine::TextMesh* name = m_skinName.Get())
        name->text = p_skin->m_name;
    if (Engine::TextMesh* rarity = m_skinRarity.Get())
        rarity->text = p_skin->LocalizedRarity();
}

void ShareComposition::Reflect(Engine::TypeBuilder<ShareComposition>& p_type) {
    p_type.Field("m_camera", &ShareComposition::m_camera)
        .Field("m_size", &ShareComposition::m_size)
        .Field("m_screenshot", &ShareComposition::m_screenshot)
        .Field("m_screenshotSize", &ShareComposition::m_screenshotSize)
        .Field("m_score", &ShareComposition::m_score)
        .Field("m_skinDisplay", &ShareComposition::m_skinDisplay)
        .Field("m_skinName", &ShareComposition::m_skinName)
        .Field("m_skinRarity", &ShareComposition::m_skinRarity);
}

ENGINE_REGISTER(ShareComposition)

} // namespace Tavvik
