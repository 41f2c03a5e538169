#include "presentation/ScreenshotSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/LanguageManager.h"
#include "core/NotificationSystem.h"
#include "platform/data/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/services/ShareSheet.h"
#include "run/GameController.h"
#include "run/GameplayController.h"

namespace Tavvik {

namespace {
constexpr int TallScreen = 2000;

// The pixels of a texture, rows from the top.
std::vector<std::uint8_t> PixelsOf(const Engine::Texture& p_texture) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(p_texture.width()) * p_texture.height() * 4);
    for (int y = 0; y < p_texture.height(); ++y)
        for (int x = 0; x < p_texture.width(); ++x) {
            std::uint32_t p = p_texture.GetPixelRGBA(x, y);
            std::uint8_t* out = &rgba[(static_cast<size_t>(y) * p_texture.width() + x) * 4];
            out[0] = std::uint8_t(p >> 24);
            out[1] = std::uint8_t(p >> 16);
            out[2] = std::uint8_t(p >> 8);
            out[3] = std::uint8_t(p);
        }
    return rgba;
}

// Pictures for the preview and for sharing have no transparency.
void MakeOpaque(std::vector<std::uint8_t>& p_rgba) {
    for (size_t i = 3; i < p_rgba.size(); i += 4)
        p_rgba[i] = 255;
}
} // namespace

std::string ScreenshotSystem::FilePath() {
    return Engine::Application::persistentDataPath() + "/screenshot.png";
}

void ScreenshotSystem::Start() {
    if (!_instance)
        _instance.Reset(this);
    _width = Engine::Screen::width();
    _height = Engine::Screen::height();
    if (_height > TallScreen) {
        _width /= 2;
        _height /= 2;
    }
    _width = std::max(_width, 1);
    _height = std::max(_height, 1);
    // The narrower side: a landscape window still gives a square inside the picture.
    _side = std::min(_width, _height);
    _rect = {0, 0, float(_side), float(_side)};
    _renderTexture = Engine::RenderTexture::Create(_width, _height);
    NotificationSystem::Subscribe(this);
}

void ScreenshotSystem::OnDestroy() {
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

std::shared_ptr<Engine::Sprite> ScreenshotSystem::GetSprite() {
    ScreenshotSystem* self = _instance.Get();
    if (!self || !self->_captured)
        return nullptr;
    self->FillTexture();
    if (!self->_texture)
        return nullptr;
    if (self->_dirty) {
        self->_dirty = false;
        self->_sprite = Engine::Sprite::Create(self->_texture, self->_rect, {0.f, 0.f});
    }
    return self->_sprite;
}

void ScreenshotSystem::CaptureScreenshot() {
    if (ScreenshotSystem* self = _instance.Get())
        self->CaptureRunView();
}

Engine::Vector2 ScreenshotSystem::CaptureOrigin(int p_width, int p_height,
                                                Engine::Vector2 p_flock) {
    const int side = std::min(p_width, p_height);
    const int half = side / 2;
    const float y = p_flock.y;
    int y0;
    if (float(p_height) - y < float(half))
        y0 = p_height - side; // the flock near the top: the topmost square
    else if (y < float(half))
        y0 = 0; // near the bottom: the bottommost
    else
        y0 = static_cast<int>(y) - half;
    // Around the flock across a landscape picture too, and never outside the picture.
    int x0 = p_width > side ? static_cast<int>(p_flock.x) - half : 0;
    x0 = std::clamp(x0, 0, p_width - side);
    y0 = std::clamp(y0, 0, p_height - side);
    return {float(x0), float(y0)};
}

Engine::Vector2 ScreenshotSystem::CompositionOrigin(int p_width, int p_height) {
    const int side = std::min(p_width, p_height);
    const int left = (p_width - side) / 2, bottom = (p_height - side) / 2; // whole pixels
    return {float(left), float(bottom)};
}

Engine::Rect ScreenshotSystem::SquareInTarget(Engine::Vector2 p_origin) const {
    // Rows of the target run down from the top; the origin is measured from the bottom.
    return {float(static_cast<int>(p_origin.x)),
            float(_height - static_cast<int>(p_origin.y) - _side), float(_side), float(_side)};
}

bool ScreenshotSystem::ReadSquare(Engine::RenderTexture& p_from, Engine::Vector2 p_origin,
                                  std::vector<std::uint8_t>& p_rgba) const {
    const Engine::Rect block = SquareInTarget(p_origin);
    return p_from.ReadPixels(p_rgba, int(block.x), int(block.y), _side, _side);
}

Engine::Vector2 ScreenshotSystem::RunViewOrigin(const Engine::Camera& p_camera) const {
    Engine::Vector3 point = p_camera.WorldToScreenPoint(GameplayController::PlayerPosition());
    if (Engine::Screen::height() > TallScreen) {
        point.x /= 2.f;
        point.y /= 2.f;
    }
    return CaptureOrigin(_width, _height, {point.x, point.y});
}

void ScreenshotSystem::KeepSquare(Engine::RenderTexture& p_from, Engine::Vector2 p_origin) {
    if (!ReadSquare(p_from, p_origin, _pixels))
        return;
    _pixelsNewer = true;
    _dirty = true;
    _captured = true;
}

void ScreenshotSystem::CaptureRunView() {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera || !_renderTexture)
        return;
    // The flock as the screen shows it, before the camera turns to the capture's target.
    const Engine::Vector2 origin = RunViewOrigin(*camera);
    const Engine::LayerMask mask = camera->cullingMask;
    const int ui = Engine::Layers::NameToLayer("UI");
    if (ui >= 0)
        camera->cullingMask = Engine::LayerMask{mask.value & ~(1 << ui)};
    const std::shared_ptr<Engine::RenderTexture> previous = camera->targetTexture;
    camera->targetTexture = _renderTexture;
    // Only the square that is kept is drawn.
    const Engine::Rect scissor = camera->scissor;
    camera->scissor = SquareInTarget(origin);
    camera->Render();
    camera->scissor = scissor;
    KeepSquare(*_renderTexture, origin);
    camera->cullingMask = mask;
    camera->targetTexture = previous;
}

bool ScreenshotSystem::FrameIsTheCapture(const Engine::Camera& p_camera) const {
    const Engine::RenderTexture* frame = Engine::Graphics::frame();
    // The same target size (so the same view), the whole of it cleared or covered, nothing
    // over the picture, and nothing the capture leaves out.
    if (!frame || p_camera.targetTexture || frame->width() != _width ||
        frame->height() != _height || p_camera.clearFlags != Engine::CameraClearFlags::SolidColor ||
        p_camera.scissor.width > 0.f || p_camera.hasImageEffect())
        return false;
    const int ui = Engine::Layers::NameToLayer("UI");
    if (ui < 0 || !p_camera.cullingMask.Contains(ui))
        return true;
    for (const Engine::Renderer* r : Engine::Renderer::all())
        if (r->gameObject()->layer == ui)
            return false;
    return true;
}

void ScreenshotSystem::AskRunView() {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera || !_renderTexture || _asked)
        return;
    _asked = true;
    // One call waits on the camera at a time: a camera that is not drawn for a while (a test
    // that draws no frames) does not pile them up.
    if (_hooked.Get() != camera) {
        _hooked.Reset(camera);
        Engine::Ref<ScreenshotSystem> self(this);
        Engine::Ref<Engine::Camera> drawn(camera);
        camera->AfterNextFrameDraw([self, drawn] {
            if (ScreenshotSystem* system = self.Get()) {
                system->_hooked.Reset(nullptr);
                system->TakeAsked(drawn.Get());
            }
        });
    }
    // Taken after the frame when the frame's drawing did not take it.
    StartCoroutine(TakeAtEndOfFrame());
}

void ScreenshotSystem::TakeAsked(Engine::Camera* p_drawn) {
    if (!_asked)
        return;
    _asked = false;
    if (p_drawn && p_drawn == Engine::Camera::main() && FrameIsTheCapture(*p_drawn))
        KeepSquare(*Engine::Graphics::frame(), RunViewOrigin(*p_drawn));
    else
        CaptureRunView();
}

Engine::Routine ScreenshotSystem::TakeAtEndOfFrame() {
    co_await Engine::EndOfFrame{};
    TakeAsked(nullptr);
}

void ScreenshotSystem::FillTexture() {
    if (!_pixelsNewer)
        return;
    // Made when first needed rather than with the scene, whose first frame has enough to do.
    if (!_texture)
        _texture = Engine::Texture::FromPixels(_side, _side, nullptr);
    if (!_texture)
        return;
    MakeOpaque(_pixels);
    _texture->SetPixels(_pixels.data());
    _pixelsNewer = false;
}

void ScreenshotSystem::HandleEvent(const StartGameEvent& p_event) {
    if (!p_event.m_delay)
        return;
    _timer = 0.f;
    _dirty = false;
    AskRunView();
}

void ScreenshotSystem::LateUpdate() {
    // The capture's drawing surface is made a few frames into the scene, not by the first tap's
    // capture, so the frame that starts the run stays light.
    if (_framesBeforeWarm > 0 && --_framesBeforeWarm == 0 && _renderTexture)
        _renderTexture->Handle();
    if (!GameController::IsStarted() || GameController::IsGameOver() ||
        GameController::IsPaused() || GameController::IsResuming())
        return;
    _timer += Engine::Time::deltaTime;
    if (_timer > m_frequency) {
        _timer = 0.f;
        AskRunView();
    }
}

bool ScreenshotSystem::WritePng(const std::vector<std::uint8_t>& p_rgba,
                                const std::string& p_path) {
    // Encoded first, then replaced whole, so a half-written picture is never shared.
    std::string reason;
    std::optional<std::string> png = Engine::EncodePNG(_side, _side, p_rgba, &reason);
    if (!png || !Engine::AtomicFile::Write(p_path, *png, &reason)) {
        Engine::Log::Error("The share picture could not be written to " + p_path + ": " + reason);
        return false;
    }
    return true;
}

bool ScreenshotSystem::WriteRunView() {
    ScreenshotSystem* self = _instance.Get();
    if (!self || !self->_captured)
        return false;
    self->FillTexture();
    return self->_texture && WritePng(PixelsOf(*self->_texture), FilePath());
}

std::string ScreenshotSystem::ShareText(const std::string& p_key, const std::string& p_value) {
    std::string text = LanguageManager::GetStringForKey(p_key);
    const std::string mark = "[X]";
    for (size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + p_value.size()))
        text.replace(at, mark.size(), p_value);
    return text;
}

bool ScreenshotSystem::SharePicture(const std::string& p_text) {
    return Engine::ShareSheet::ShareNow(p_text, FilePath()).shared;
}

bool ScreenshotSystem::Busy() {
    ScreenshotSystem* self = _instance.Get();
    return self && self->_composing > 0;
}

void ScreenshotSystem::CaptureScreenshot(Engine::GameObject* p_composition, Done p_done) {
    ScreenshotSystem* self = _instance.Get();
    if (!self) {
        if (p_composition)
            Engine::Destroy(p_composition);
        if (p_done)
            p_done(false);
        return;
    }
    // The composition draws into the capture from its first frame, never onto the screen.
    if (p_composition)
        if (auto* camera = p_composition->GetComponentInChildren<Engine::Camera>(true))
            camera->targetTexture = self->_renderTexture;
    ++self->_composing;
    self->StartCoroutine(
        self->Compose(Engine::Ref<Engine::GameObject>(p_composition), std::move(p_done)));
}

Engine::Routine ScreenshotSystem::Compose(Engine::Ref<Engine::GameObject> p_composition,
                                          Done p_done) {
    co_await Engine::EndOfFrame{};
    co_await Engine::EndOfFrame{};
    bool written = false;
    Engine::GameObject* composition = p_composition.Get();
    Engine::Camera* camera =
        composition ? composition->GetComponentInChildren<Engine::Camera>(true) : nullptr;
    if (camera) {
        camera->targetTexture = _renderTexture;
        camera->Render();
        std::vector<std::uint8_t> square;
        if (_renderTexture &&
            ReadSquare(*_renderTexture, CompositionOrigin(_width, _height), square)) {
            MakeOpaque(square);
            written = WritePng(square, FilePath());
        }
        camera->targetTexture.reset();
    } else if (composition) {
        Engine::Log::Warning("A share composition without a camera draws no picture");
    }
    if (composition)
        Engine::Destroy(composition);
    --_composing;
    if (p_done)
        p_done(written);
}

void ScreenshotSystem::Reflect(Engine::TypeBuilder<ScreenshotSystem>& p_type) {
    p_type.Field("m_frequency", &ScreenshotSystem::m_frequency);
}

ENGINE_REGISTER(ScreenshotSystem)

} // namespace Tavvik
