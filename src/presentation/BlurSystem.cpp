#include "presentation/BlurSystem.h"

#include "platform/render/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SessionReset.h"
#include "presentation/BlurBrightness.h"

namespace Tavvik {

ENGINE_REGISTER(BlurSystem)

void BlurSystem::Awake() {
    _instance.Reset(this);
    _blurMode = BlurMode::NoBlur;
    _otherCameras.clear();
    FindBlur();
}

void BlurSystem::OnDestroy() {
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

BlurBrightness* BlurSystem::FindBlur() {
    // The main camera may wake after this component: look again when first needed.
    if (!_blur)
        if (Engine::Camera* camera = Engine::Camera::main())
            _blur.Reset(camera->GetComponent<BlurBrightness>());
    return _blur.Get();
}

void BlurSystem::ModeColors(BlurMode p_mode, Engine::Color& p_multiply, float& p_desaturate) {
    switch (p_mode) {
    case BlurMode::Dark:
        p_multiply = {0.85f, 0.85f, 0.85f, 0.85f};
        p_desaturate = 0.f;
        break;
    case BlurMode::Desaturate:
        p_multiply = {0.9f, 0.9f, 0.9f, 0.9f};
        p_desaturate = 1.f;
        break;
    default:
        p_multiply = Engine::Color::white();
        p_desaturate = 0.f;
        break;
    }
}

void BlurSystem::BlurScreen(BlurMode p_mode) {
    BlurSystem* self = Instance();
    if (p_mode == BlurMode::NoBlur || !self) {
        BlurStop();
        return;
    }
    if (p_mode != _blurMode) {
        Engine::Color multiply;
        float desaturate = 0.f;
        ModeColors(p_mode, multiply, desaturate);
        if (BlurBrightness* blur = self->FindBlur()) {
            blur->m_desaturate = desaturate;
            blur->m_addColor = Engine::Color::black();
            blur->m_multiplyColor = multiply;
        }
        self->RenderImage();
    }
    _blurMode = p_mode;
}

void BlurSystem::BlurStop() {
    _blurMode = BlurMode::NoBlur;
    if (BlurSystem* self = Instance())
        self->DestroyImage();
}

void BlurSystem::RenderImage() {
    if (BlurBrightness* blur = FindBlur())
        blur->SetEnabled(true);
    RefreshOtherCamera();
}

void BlurSystem::DestroyImage() {
    if (BlurBrightness* blur = _blur.Get())
        blur->SetEnabled(false);
    RefreshOtherCamera();
}

void BlurSystem::RefreshOtherCamera() {
    BlurBrightness* blur = _blur.Get();
    if (blur && blur->enabled()) {
        // Cameras switched off by an earlier mode stay on the list: only enabled cameras are
        // listed by the engine, so a new mode must add to the list, never start it again.
        Engine::Camera* main = blur->GetComponent<Engine::Camera>();
        for (Engine::Camera* camera : Engine::Camera::allCameras()) {
            if (camera == main)
                continue;
            camera->SetEnabled(false);
            _otherCameras.emplace_back(camera);
        }
    } else {
        for (const auto& ref : _otherCameras)
            if (Engine::Camera* camera = ref.Get())
                camera->SetEnabled(true);
        _otherCameras.clear();
    }
}

void BlurSystem::Reflect(Engine::TypeBuilder<BlurSystem>&) {}

// The last session may have ended blurred (a game-over screen): a new one starts clear.
ENGINE_SESSION_RESET_OF(BlurSystem) {
    _blurMode = BlurMode::NoBlur;
}

} // namespace Tavvik
