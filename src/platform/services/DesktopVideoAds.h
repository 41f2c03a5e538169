#pragma once
// Rewarded videos on the desktop: an in-game video screen that takes the whole screen and every
// tap, plays a short reel of the game's own art, offers a close button at once and a collect
// button at the end. Closing early is a skip, collecting a finished video. --videos picks what it
// reports: ready (the default), none (never a video to show) or fail (ready, but every showing
// fails). Nothing is shown unasked and nothing needs the network.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/services/VideoAds.h"

namespace Engine {

class GameObject;
class VideoScreen;

class DesktopVideoAds final : public VideoAdService {
public:
    enum class Mode { Ready, None, Fail };
    // "ready", "none" or "fail"; nothing for anything else.
    static std::optional<Mode> ParseMode(std::string_view p_text);

    explicit DesktopVideoAds(Mode p_mode) : _mode(p_mode) {}
    // A screen still up is taken down without calling back into a service that is gone.
    ~DesktopVideoAds() override;
    DesktopVideoAds(const DesktopVideoAds&) = delete;
    DesktopVideoAds& operator=(const DesktopVideoAds&) = delete;

    void Initialize(const std::string& p_gameId) override;
    bool IsReady(const std::string& p_placement) const override;
    void Show(const std::string& p_placement, ShowOptions p_options) override;

    Mode mode() const { return _mode; }
    bool initialized() const { return _initialized; }
    const std::string& gameId() const { return _gameId; }
    // The video screen on show, or nullptr.
    VideoScreen* screen() const { return _screen.Get(); }

    // The template of the video screen (content/templates).
    static constexpr const char* ScreenTemplate = "VideoScreen";

    // Hands out the results whose frame has passed; run once a frame by the delivery object.
    void Deliver();

private:
    struct Pending {
        std::function<void(ShowResult)> callback;
        ShowResult result;
        long frame; // the frame it was decided in; handed out on a later one
    };
    void Queue(std::function<void(ShowResult)> p_callback, ShowResult p_result);
    void EnsureDelivery();

    Mode _mode;
    bool _initialized = false;
    std::string _gameId;
    std::vector<Pending> _pending;
    Ref<VideoScreen> _screen;
    Ref<GameObject> _delivery;
};

} // namespace Engine
