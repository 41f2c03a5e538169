#pragma once
// The pictures for sharing. During a run it keeps a fresh square capture of the run view around
// the flock (the game-over screen previews it), and it renders share compositions, scene objects
// with a camera of their own that lay out a picture, into "screenshot.png" in the data folder.
//
// Captures are squares as wide as the narrower side of the screen, kept inside the picture on
// every window shape. Screens taller than 2000 pixels are captured at half size.
//
// A run's captures are cheap: where the main camera's picture of the frame is the capture's (same
// size, nothing on the UI layer), the square is read from the frame right after that camera
// draws, before the interface goes over it; elsewhere the camera draws the square again. Either
// way its pixels go into the preview's texture only when the preview or a share asks for them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Coroutine.h"

namespace Engine {
class Camera;
class RenderTexture;
class Sprite;
class Texture;
class GameObject;
} // namespace Engine

namespace Tavvik {

class ScreenshotSystem : public Engine::Component {
public:
    float m_frequency = 1.f; // seconds between the captures of a run

    // Told whether the share picture was written.
    using Done = std::function<void(bool p_written)>;

    static ScreenshotSystem* Instance() { return _instance.Get(); }
    // The share picture: the data folder followed by "/screenshot.png".
    static std::string FilePath();
    // The last run-view capture as a sprite (pivot at its bottom left); nullptr before the first.
    static std::shared_ptr<Engine::Sprite> GetSprite();
    // Captures the run view now.
    static void CaptureScreenshot();
    // Renders p_composition (a copy already filled in; its camera's picture is the share) into
    // FilePath() two frames from now, then destroys it. p_done hears whether the file was written;
    // it is called also when there is no instance to do the work (with false).
    static void CaptureScreenshot(Engine::GameObject* p_composition, Done p_done = {});
    // Writes the run-view capture as the share picture (a share without a composition).
    static bool WriteRunView();
    // The localised text of p_key with every "[X]" replaced by p_value.
    static std::string ShareText(const std::string& p_key, const std::string& p_value);
    // Hands the share picture with p_text to the share sheet; true when it was shared.
    static bool SharePicture(const std::string& p_text);

    // Capture size in pixels (half the screen's on tall screens) and the square's side.
    static int Width() { return _width; }
    static int Height() { return _height; }
    static int Side() { return _side; }
    // The square of a run-view capture: its bottom-left corner in the capture (origin at the
    // bottom left), for a flock seen at p_flock (capture pixels).
    static Engine::Vector2 CaptureOrigin(int p_width, int p_height, Engine::Vector2 p_flock);
    // The square of a composition capture: the middle of the picture.
    static Engine::Vector2 CompositionOrigin(int p_width, int p_height);

    // A composition capture is under way.
    static bool Busy();

    void HandleEvent(const StartGameEvent& p_event);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<ScreenshotSystem>& p_type);

private:
    // Draws the run view again and keeps its square: a capture now, whatever the frame shows.
    void CaptureRunView();
    // A capture of the run view as this frame draws it: copied from the frame where it can be,
    // drawn again after the frame where not (or when the frame is not drawn).
    void AskRunView();
    // Takes the waiting capture: from the frame p_drawn just drew, if it can, else drawn again.
    void TakeAsked(Engine::Camera* p_drawn);
    Engine::Routine TakeAtEndOfFrame();
    // The main camera's picture of the frame is exactly what a capture draws.
    bool FrameIsTheCapture(const Engine::Camera& p_camera) const;
    // The square a capture keeps, from the flock as p_camera sees it (capture pixels).
    Engine::Vector2 RunViewOrigin(const Engine::Camera& p_camera) const;
    void KeepSquare(Engine::RenderTexture& p_from, Engine::Vector2 p_origin);
    // Puts the last capture's pixels into _texture, if they are newer.
    void FillTexture();
    Engine::Routine Compose(Engine::Ref<Engine::GameObject> p_composition, Done p_done);
    // The square at p_origin (from the bottom left) in the render target's pixels (from the top
    // left).
    Engine::Rect SquareInTarget(Engine::Vector2 p_origin) const;
    // Reads the side x side square of p_from at p_origin (bottom left) as RGBA rows from the top.
    bool ReadSquare(Engine::RenderTexture& p_from, Engine::Vector2 p_origin,
                    std::vector<std::uint8_t>& p_rgba) const;
    // A side x side RGBA picture, written whole as a PNG.
    static bool WritePng(const std::vector<std::uint8_t>& p_rgba, const std::string& p_path);

    std::shared_ptr<Engine::RenderTexture> _renderTexture;
    std::shared_ptr<Engine::Texture> _texture;
    std::vector<std::uint8_t> _pixels; // the last capture, read and not yet in _texture
    std::shared_ptr<Engine::Sprite> _sprite;
    Engine::Rect _rect;
    bool _dirty = false;
    bool _captured = false;
    bool _pixelsNewer = false;           // _pixels hold a capture _texture does not show yet
    bool _asked = false;                 // a capture of this frame's drawing is waiting
    Engine::Ref<Engine::Camera> _hooked; // the camera that calls back after its next drawing
    float _timer = 0.f;
    int _framesBeforeWarm = 2; // then the capture's surface is made, on the title
    int _composing = 0;

    static inline int _width = 0;
    static inline int _height = 0;
    static inline int _side = 0;
    static inline Engine::Ref<ScreenshotSystem> _instance;
};

} // namespace Tavvik
