#pragma once
// The picture of the run on the game-over screen: it grows in from its button, shows the last
// capture of the run, shrinks back when closed, and shares the score. A share renders the share
// composition, and the share sheet opens once that picture is written: a picture that could not
// be written is never shared, nor an older one in its place.
#include <string>

#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Image;
class RectTransform;
} // namespace Engine

namespace Tavvik {

enum class PreviewState { Hide = 0, Idle = 1, AnimationAppear = 2, AnimationHide = 3 };

class ScreenshotController : public Engine::Component {
public:
    Engine::Ref<Engine::Image> m_image;
    bool m_scale = false; // stretch the image to the capture's shape
    Engine::TemplateRef m_share;
    Engine::Ref<Engine::RectTransform> m_preview;
    Engine::Ref<Engine::RectTransform> m_previewRoot;

    static constexpr float AnimationSpeed = 4.f;

    void UpdateDisplay();
    void Appear();
    void Hide();
    void DisableHide(bool p_disable) { _disableHide = p_disable; }
    // Whether Hide closes the card (not while the info stack holds it).
    bool hideAllowed() const { return !_disableHide; }
    void ShareScore();

    PreviewState state() const { return _state; }
    // A share waits for its picture.
    bool sharing() const { return _sharing; }

    void OnEnable() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<ScreenshotController>& p_type);

private:
    void Shared(bool p_written);

    PreviewState _state = PreviewState::Hide;
    bool _notificationSent = false;
    bool _init = false;
    bool _disableHide = false;
    bool _sharing = false;
};

} // namespace Tavvik

ENGINE_REGISTER_ENUM(Tavvik::PreviewState, {"Hide", Tavvik::PreviewState::Hide},
                     {"Idle", Tavvik::PreviewState::Idle},
                     {"AnimationAppear", Tavvik::PreviewState::AnimationAppear},
                     {"AnimationHide", Tavvik::PreviewState::AnimationHide})
