/*
 * Draws the scene through each enabled camera and converts points between world, screen and
 * viewport. DrawAllCameras takes the cameras by rising depth, and Render draws either straight
 * into the target or through a chain of image effects. Both ways lead to DrawScene, which gathers
 * the renderers' pictures in one shared list, works out how little must be cleared, and then
 * draws. Screen points and pixelRect() count up from the bottom of the target, while the View
 * handed to drawing counts rows down from the top, hence the flips by target height.
 */
#include "platform/render/Camera.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/DrawList.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace Engine {

namespace {

// The list is built on first use, so it does not depend on the order in which static objects are
// initialised.
InstanceList<Camera>& Registered() {
    static InstanceList<Camera> cameras;
    return cameras;
}

// One list reused by every camera and frame, so drawing allocates nothing once warm.
DrawList& SharedList() {
    static DrawList list;
    return list;
}

// A picture belongs to the layers of its object and of the objects it hangs from (a bird's body
// is drawn by a child of the bird).
bool InLayers(const GameObject& p_object, LayerMask p_mask) {
    // Starts at the object itself and climbs to the root; one matching layer on the way is enough.
    for (const Transform* t = p_object.transform(); t; t = t->parent())
        if (p_mask.Contains(t->gameObject()->layer))
            return true;
    return false;
}

} // namespace

void DrawAllCameras() {
    // Walks a sorted copy, so cameras that join or leave the list while drawing do not disturb the
    // loop.
    for (Camera* camera : Camera::allCameras()) {
        camera->Render();
        if (camera->_afterFrameDraw.empty())
            continue;
        std::vector<std::function<void()>> calls;
        // The calls are taken out before they run. One that queues another with AfterNextFrameDraw
        // adds to the emptied member, so it waits for the next frame and does not change the
        // vector being walked.
        calls.swap(camera->_afterFrameDraw);
        for (const auto& call : calls)
            call();
    }
}

bool Camera::hasImageEffect() const {
    for (const auto& c : gameObject()->components())
        if (dynamic_cast<ImageEffect*>(c.get()) && c->enabled())
            return true;
    return false;
}

void Camera::AfterNextFrameDraw(std::function<void()> p_then) {
    _afterFrameDraw.push_back(std::move(p_then));
}

Camera* Camera::main() {
    auto cameras = allCameras();
    // With several cameras tagged this way the one of lowest depth wins. Without one, the camera
    // of lowest depth stands in, and null is returned when none is enabled.
    for (Camera* camera : cameras)
        if (camera->gameObject()->tag == "MainCamera")
            return camera;
    return cameras.empty() ? nullptr : cameras.front();
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras = Registered().items();
    // A stable sort keeps cameras of equal depth in list order, so their drawing order does not
    // change between frames by the sort alone.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

void Camera::OnEnable() {
    _enlisted.Join(Registered(), this);
}

void Camera::OnDisable() {
    _enlisted.Leave();
}

void Camera::OnDestroy() {
    OnDisable();
}

RenderTexture* Camera::target() const {
    // Can be null when there is no target texture and no frame; the size computations then use the
    // size from Graphics, and Render draws nothing.
    return targetTexture ? targetTexture.get() : Graphics::frame();
}

int Camera::pixelWidth() const {
    return int(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return int(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // A rectangle without height gives 1 instead of a division by zero.
    return r.height > 0 ? r.width / r.height : 1.f;
}

Rect Camera::pixelRect() const {
    const RenderTexture* t = target();
    float w = t ? float(t->width()) : float(Graphics::width());
    float h = t ? float(t->height()) : float(Graphics::height());
    // The rect holds fractions of the target: {0.5, 0, 0.5, 1} on 800 by 600 pixels gives {400, 0,
    // 400, 600}.
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

View Camera::view() const {
    Rect r = pixelRect();
    const RenderTexture* t = target();
    float h = t ? float(t->height()) : float(Graphics::height());
    View v;
    Vector3 p = transform()->position();
    v.center = {p.x, p.y};
    // Keeps the size positive. A zero, negative or NaN size fails the comparison and becomes 1e-4.
    v.orthographicSize = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    // The bottom edge becomes a top edge: at target height 600, a strip with y 0 and height 150
    // starts at row 450.
    v.pixelRect = {r.x, h - r.y - r.height, r.width, r.height}; // SDL rows run down
    return v;
}

Vector3 Camera::WorldToScreenPoint(Vector3 p_world) const {
    View v = view();
    const RenderTexture* t = target();
    float h = t ? float(t->height()) : float(Graphics::height());
    Vector2 p = v.WorldToTarget({p_world.x, p_world.y});
    // Row 100 of a 600 pixel target becomes y 500. The z is the distance from the camera along the
    // z axis, which ScreenToWorldPoint adds back.
    return {p.x, h - p.y, p_world.z - transform()->position().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p_screen) const {
    View v = view();
    const RenderTexture* t = target();
    float h = t ? float(t->height()) : float(Graphics::height());
    Vector2 w = v.TargetToWorld({p_screen.x, h - p_screen.y});
    return {w.x, w.y, transform()->position().z + p_screen.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 p_world) const {
    Vector3 s = WorldToScreenPoint(p_world);
    Rect r = pixelRect();
    // A rectangle without width or height gives 0 on that axis instead of dividing by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.f, r.height > 0 ? (s.y - r.y) / r.height : 0.f,
            s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 p_viewport) const {
    Rect r = pixelRect();
    return ScreenToWorldPoint(
        {r.x + p_viewport.x * r.width, r.y + p_viewport.y * r.height, p_viewport.z});
}

void Camera::DrawScene(RenderTexture& p_target, Rect p_pixelRect) {
    SDL_Renderer* renderer = Graphics::renderer();
    if (!renderer || !p_target.Handle())
        return;
    View v = view();
    // The caller's rectangle replaces the view's own, because with image effects the picture is
    // drawn at the origin of a temporary texture.
    v.pixelRect = p_pixelRect;
    v.scissor = scissor;
    // The frame, or a picture of it (the blur behind a popup draws the cameras at the frame's
    // size).
    const RenderTexture* frame = Graphics::frame();
    const bool frameSized = frame && p_target.width() == frame->width() &&
                            p_target.height() == frame->height() &&
                            int(std::lround(p_pixelRect.width)) == frame->width();
    const bool limited = frameSized && gameAreaMask != LayerMask::Nothing;
    if (limited) {
        const Rect area = Graphics::gameArea();
        // Flipped like the view: at target height 600, an area from y 100 with height 450 has its
        // top at 550, so it starts at row 50.
        v.gameArea = {area.x, float(p_target.height()) - area.yMax(), area.width, area.height};
    }
    // The list is shared by all cameras, so a renderer's Draw must not draw another camera: that
    // would clear the list being filled. It is also emptied here because the return for an empty
    // scissor overlap leaves it filled.
    DrawList& list = SharedList();
    list.Clear();
    for (Renderer* r : Renderer::all()) {
        const int layer = r->gameObject()->layer;
        if (!cullingMask.Contains(layer))
            continue;
        // Set anew before each renderer, since the list would otherwise carry the previous
        // renderer's setting over to the next.
        list.SetInGameArea(limited && InLayers(*r->gameObject(), gameAreaMask));
        r->Draw(list, *this);
    }
    SDL_Rect area{int(std::floor(p_pixelRect.x)), int(std::floor(p_pixelRect.y)),
                  int(std::ceil(p_pixelRect.width)), int(std::ceil(p_pixelRect.height))};
    // A scissor without width or height means no limit. One that misses the camera's area ends the
    // call before anything is drawn, and a pending clear of the frame stays pending.
    if (scissor.width > 0 && scissor.height > 0) {
        const SDL_Rect part{int(std::floor(scissor.x)), int(std::floor(scissor.y)),
                            int(std::ceil(scissor.width)), int(std::ceil(scissor.height))};
        SDL_Rect both{};
        if (!SDL_IntersectRect(&area, &part, &both))
            return;
        area = both;
    }
    // Where opaque pictures (the sky) cover the view, clearing underneath them only costs fill:
    // the camera clears what they leave showing, if anything.
    const Rect open =
        list.UncoveredBounds(v, {float(area.x), float(area.y), float(area.w), float(area.h)});
    const bool covered = open.width <= 0.f;
    const bool clears = clearFlags == CameraClearFlags::SolidColor && !covered;
    const bool wholeTarget = area.x <= 0 && area.y <= 0 && area.x + area.w >= p_target.width() &&
                             area.y + area.h >= p_target.height();
    // The frame's clear is settled before drawing. It is skipped only if this camera reaches every
    // edge and either opaque pictures or its own solid colour fill the area; otherwise older
    // pixels could show through.
    if (&p_target == Graphics::frame()) {
        if (wholeTarget && (covered || clearFlags == CameraClearFlags::SolidColor))
            Graphics::SkipFrameClear(); // this camera replaces every pixel of the frame
        else
            Graphics::ClearFrameIfPending();
    }
    SDL_SetRenderTarget(renderer, p_target.Handle());
    if (clears) {
        // Without blending, the background's alpha is written as it is instead of being mixed with
        // what the target held.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, Color::ToByte(backgroundColor.r),
                               Color::ToByte(backgroundColor.g), Color::ToByte(backgroundColor.b),
                               Color::ToByte(backgroundColor.a));
        // Whole pixels around what shows; the sky draws over any it covers after all.
        const int x0 = std::max(area.x, int(std::floor(open.x)));
        // Rounds outwards, then limits the strip to the camera's area, so a partly showing pixel
        // is cleared but no neighbouring camera's pixels are.
        const int y0 = std::max(area.y, int(std::floor(open.y)));
        const int x1 = std::min(area.x + area.w, int(std::ceil(open.xMax())));
        const int y1 = std::min(area.y + area.h, int(std::ceil(open.yMax())));
        const SDL_Rect part{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        // The driver's clear of a whole target costs about what a filled rectangle of a seventh
        // of it does (a software rasterizer shades every pixel of a rectangle): a strip is
        // filled, a larger part cleared whole.
        const double partPixels = double(part.w) * double(part.h);
        const double targetPixels = double(p_target.width()) * double(p_target.height());
        // On an 800 by 600 target, a strip of 800 by 60 gives 336000 against 480000 and is filled;
        // 800 by 100 gives 560000 and the whole target is cleared. SDL_RenderClear ignores the
        // camera's rectangle, so it may run only when the camera covers the target.
        if (wholeTarget && partPixels * 7.0 > targetPixels) {
            SDL_RenderClear(renderer);
            area = {0, 0, p_target.width(), p_target.height()};
        } else {
            SDL_RenderFillRect(renderer, &part);
            area = part;
        }
        // By now area holds the pixels really cleared, either the whole target or the strip, which
        // is what the fill count needs.
        if (Graphics::countingFill())
            Graphics::AddFill(double(area.w) * double(area.h));
    }
    Graphics::AddDrawCalls(list.Draw(renderer, v));
    list.Clear();
}

void Camera::Render() {
    RenderTexture* out = target();
    if (!out)
        return;
    View v = view();
    std::vector<ImageEffect*> effects;
    for (const auto& c : gameObject()->components())
        if (auto* effect = dynamic_cast<ImageEffect*>(c.get()); effect && c->enabled())
            effects.push_back(effect);
    if (effects.empty()) {
        DrawScene(*out, v.pixelRect);
        return;
    }
    // Effects see the camera's picture on its own, then the result goes where the camera draws.
    int w = std::max(1, int(std::lround(v.pixelRect.width)));
    int h = std::max(1, int(std::lround(v.pixelRect.height)));
    auto source = RenderTexture::GetTemporary(w, h);
    DrawScene(*source, {0, 0, float(w), float(h)});
    for (ImageEffect* effect : effects) {
        auto destination = RenderTexture::GetTemporary(w, h);
        destination->Clear(Color::clear());
        effect->OnRenderImage(*source, *destination);
        RenderTexture::ReleaseTemporary(source);
        // Each effect reads what the one before it wrote. With two effects the scene in A goes to
        // B and A is released, then B goes to C and B is released; C is copied out and released
        // last.
        source = destination;
    }
    // DrawScene worked on a temporary texture above, so its own test for the frame did not apply
    // and the full-cover case is decided here.
    if (out == Graphics::frame() && v.pixelRect.x <= 0 && v.pixelRect.y <= 0 &&
        v.pixelRect.xMax() >= static_cast<float>(out->width()) &&
        v.pixelRect.yMax() >= static_cast<float>(out->height()))
        Graphics::SkipFrameClear(); // the copy replaces every pixel of the frame
    Graphics::Blit(*source, *out, Color::white(), &v.pixelRect);
    RenderTexture::ReleaseTemporary(source);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("targetTexture", &Camera::targetTexture)
        .Field("rect", &Camera::rect)
        .Field("gameAreaMask", &Camera::gameAreaMask);
}

ENGINE_REGISTER(Camera)

} // namespace Engine
