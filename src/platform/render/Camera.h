#pragma once
// An orthographic camera: draws the renderers of the layers it sees, in depth order among cameras,
// into the frame or its target texture. Screen points are pixels of the camera's target with the
// origin at the bottom left (Input::mousePosition uses the same); z is the distance along the view.
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/LayerMask.h"
#include "platform/math/Math.h"
#include "platform/render/RenderTexture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Enlisted.h"

namespace Engine {

class DrawList;
struct View;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// An effect over a camera's finished picture (blur, colour grading): a component on the camera's
// object that also derives from this. The camera then draws into p_source and shows p_destination.
class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    virtual void OnRenderImage(RenderTexture& p_source, RenderTexture& p_destination) = 0;
};

class Camera final : public Component {
public:
    float orthographicSize = 5.f;
    LayerMask cullingMask = LayerMask::Everything;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1.f};
    float depth = 0.f;
    std::shared_ptr<RenderTexture> targetTexture;
    Rect rect{0, 0, 1, 1}; // the part of the target drawn into, as fractions
    // Layers drawn only inside the game area when drawing into the frame (play objects); the
    // others fill the whole frame (scenery beside a portrait game in a wide window).
    LayerMask gameAreaMask = LayerMask::Nothing;
    // Pixels of the target (origin top left) outside which nothing is drawn, not even the clear;
    // empty: all of them. A snapshot that keeps part of the picture draws only that part.
    Rect scissor{0, 0, 0, 0};

    // The enabled camera tagged "MainCamera", else the enabled camera of lowest depth; nullptr when
    // there is none.
    static Camera* main();
    // Every active and enabled camera, in depth order.
    static std::vector<Camera*> allCameras();

    // Pixels of the target this camera draws into.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Rect pixelRect() const; // origin at the bottom left, like screen points

    Vector3 WorldToScreenPoint(Vector3 p_world) const;
    Vector3 ScreenToWorldPoint(Vector3 p_screen) const;
    Vector3 WorldToViewportPoint(Vector3 p_world) const;
    Vector3 ViewportToWorldPoint(Vector3 p_viewport) const;

    // Draws now into the target (cameras draw themselves every frame; this is for snapshots).
    void Render();
    View view() const;
    // An enabled image effect works over this camera's picture.
    bool hasImageEffect() const;
    // p_then runs once, right after this camera next draws its picture in the frame's drawing,
    // before the cameras above it and the user interface: a snapshot of what it alone shows can
    // copy that instead of drawing the scene again.
    void AfterNextFrameDraw(std::function<void()> p_then);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<Camera>& t);

private:
    RenderTexture* target() const;
    void DrawScene(RenderTexture& p_target, Rect p_pixelRect);
    Enlisted<Camera> _enlisted;
    std::vector<std::function<void()>> _afterFrameDraw;

    friend void DrawAllCameras();
};

// Draws every camera in depth order into the current frame (Graphics::RenderFrame calls it).
void DrawAllCameras();

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::CameraClearFlags, {"SolidColor", Engine::CameraClearFlags::SolidColor},
                     {"Skybox", Engine::CameraClearFlags::SolidColor},
                     {"Depth", Engine::CameraClearFlags::Depth},
                     {"Nothing", Engine::CameraClearFlags::Nothing})
