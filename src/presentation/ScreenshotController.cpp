/*
 * Runs the preview card as a small state machine, together with the share that goes with it.
 * OnEnable fills the picture and starts the growth; Update carries the growth to Idle and the
 * shrinking to Hide, where it switches the object off. ShareScore asks ScreenshotSystem for a
 * picture, and Shared receives the result and opens the share sheet; _sharing is set in between.
 */
#include "presentation/ScreenshotController.h"

#include "core/NotificationSystem.h"
#include "platform/data/Instantiate.h"
#include "platform/math/Math.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/ShareComposition.h"
#include "presentation/ScreenshotSystem.h"
#include "run/GameController.h"

namespace Tavvik {

void ScreenshotController::OnEnable() {
    UpdateDisplay();
    Appear();
}

void ScreenshotController::UpdateDisplay() {
    Engine::Image* image = m_image.Get();
    // Once a sprite has been set, later enables leave the image alone.
    if (_init || !image)
        return;
    std::shared_ptr<Engine::Sprite> sprite = ScreenshotSystem::GetSprite();
    if (!sprite)
        return; // nothing captured yet: try again next time
    _init = true;
    // The width stays at 1 and the height follows: a 200 x 100 capture gets a y scale of 0.5. A
    // zero width would divide by zero.
    if (m_scale && sprite->rect.width > 0.f)
        image->transform()->SetLocalScale({1.f, sprite->rect.height / sprite->rect.width, 1.f});
    image->sprite = sprite;
}

void ScreenshotController::Appear() {
    Engine::RectTransform* preview = m_preview.Get();
    // Starts only from Hide, so a repeated call does not restart a card that is growing or already
    // open.
    if (!preview || _state != PreviewState::Hide)
        return;
    _state = PreviewState::AnimationAppear;
    preview->transform()->SetLocalScale({0.f, 0.f, 1.f});
    if (Engine::RectTransform* root = m_previewRoot.Get())
        preview->anchoredPosition = root->anchoredPosition;
}

void ScreenshotController::Hide() {
    // Only a fully open card can be closed; a call during either animation is dropped.
    if (!m_preview || _state != PreviewState::Idle || _disableHide)
        return;
    _state = PreviewState::AnimationHide;
}

void ScreenshotController::Update() {
    Engine::RectTransform* preview = m_preview.Get();
    if (!preview)
        return;
    // Each frame covers this share of the distance left: at 0.02 s it is 0.08, so the scale goes
    // 0, 0.08, 0.1536. Such steps slow down near the target, hence the thresholds below that snap
    // to the end value.
    const float t = AnimationSpeed * Engine::Time::deltaTime;
    Engine::Transform* node = preview->transform();
    const float scale = node->localScale().x;
    if (_state == PreviewState::AnimationAppear) {
        preview->anchoredPosition = Engine::Vector2::Lerp(preview->anchoredPosition, {0.f, 0.f}, t);
        const float next = Engine::Mathf::Lerp(scale, 1.f, t);
        node->SetLocalScale({next, next, 1.f});
        if (next > 0.99f) {
            node->SetLocalScale({1.f, 1.f, 1.f});
            _state = PreviewState::Idle;
        }
    } else if (_state == PreviewState::AnimationHide) {
        const Engine::Vector2 home = m_previewRoot ? m_previewRoot->anchoredPosition : Engine::Vector2{};
        preview->anchoredPosition = Engine::Vector2::Lerp(preview->anchoredPosition, home, t);
        const float next = Engine::Mathf::Lerp(scale, 0.f, t);
        node->SetLocalScale({next, next, 1.f});
        if (next < 0.2f) {
            node->SetLocalScale({0.f, 0.f, 1.f});
            _state = PreviewState::Hide;
            // Off only after the state is Hide, so the next activation's OnEnable can start Appear
            // again.
            gameObject()->SetActive(false);
        }
    }
}

void ScreenshotController::ShareScore() {
    if (_state == PreviewState::AnimationAppear || _state == PreviewState::AnimationHide || _sharing)
        return;
    // An object that is already on gets no OnEnable, so Appear is called directly; otherwise
    // switching it on leads there.
    if (gameObject()->activeSelf())
        Appear();
    else
        gameObject()->SetActive(true);
    _sharing = true;
    // The composed picture takes at least two frame ends, and the controller may be gone by then,
    // so the callback holds a reference and checks it.
    Engine::Ref<ScreenshotController> self(this);
    auto done = [self](bool p_written) {
        if (ScreenshotController* controller = self.Get())
            controller->Shared(p_written);
    };
    if (m_share) {
        Engine::GameObject* composition = Engine::Instantiate(m_share);
        // The score goes in before the capture is asked for, so the picture is drawn with it.
        if (auto* layout = composition ? composition->GetComponent<ShareComposition>() : nullptr)
            layout->SetScore(GameController::Score());
        ScreenshotSystem::CaptureScreenshot(composition, done);
    } else {
        // No composition: the run view is the picture, written fresh for this share.
        ScreenshotSystem::CaptureScreenshot();
        done(ScreenshotSystem::WriteRunView());
    }
}

void ScreenshotController::Shared(bool p_written) {
    // Cleared before the result is looked at, so a failed picture does not block the next try.
    _sharing = false;
    if (!p_written)
        return; // logged where it failed; nothing shared, nothing counted
    const std::string text = ScreenshotSystem::ShareText("share.score", std::to_string(GameController::Score()));
    if (!ScreenshotSystem::SharePicture(text))
        return;
    // The event goes out once per controller, after the first share that succeeds; later shares
    // still open the sheet.
    if (!_notificationSent) {
        _notificationSent = true;
        NotificationSystem::Publish(ShareScoreEvent{});
    }
}

void ScreenshotController::Reflect(Engine::TypeBuilder<ScreenshotController>& p_type) {
    p_type.Field("m_image", &ScreenshotController::m_image)
        .Field("m_scale", &ScreenshotController::m_scale)
        .Field("m_share", &ScreenshotController::m_share)
        .Field("m_preview", &ScreenshotController::m_preview)
        .Field("m_previewRoot", &ScreenshotController::m_previewRoot);
    p_type.Method("Hide", &ScreenshotController::Hide).Method("ShareScore", &ScreenshotController::ShareScore);
}

ENGINE_REGISTER(ScreenshotController)

} // namespace Tavvik
