#include "platform/services/DesktopVideoAds.h"

#include <utility>

#include "platform/data/Instantiate.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/services/VideoScreen.h"

namespace Engine {

namespace {

// Lives on a hidden object that survives scene loads and hands the service's results out in
// its frame update, so a result never arrives inside the call that caused it.
class VideoAdDelivery final : public Component {
public:
    DesktopVideoAds* service = nullptr;
    void Update() override {
        if (service)
            service->Deliver();
    }
};

} // namespace

// The links are cleared before the objects are destroyed, so neither can call into a service that
// is gone. Results still queued are dropped without a call.
DesktopVideoAds::~DesktopVideoAds() {
    if (VideoScreen* screen = _screen.Get()) {
        screen->onResult = nullptr;
        Destroy(screen->gameObject());
    }
    if (GameObject* delivery = _delivery.Get()) {
        if (auto* pump = delivery->GetComponent<VideoAdDelivery>())
            pump->service = nullptr;
        Destroy(delivery);
    }
}

// Matches the exact lower-case words; anything else gives nullopt and leaves the choice to the
// caller.
std::optional<DesktopVideoAds::Mode> DesktopVideoAds::ParseMode(std::string_view p_text) {
    if (p_text == "ready")
        return Mode::Ready;
    if (p_text == "none")
        return Mode::None;
    if (p_text == "fail")
        return Mode::Fail;
    return std::nullopt;
}

void DesktopVideoAds::Initialize(const std::string& p_gameId) {
    _initialized = true;
    _gameId = p_gameId;
}

// Mode::Fail still counts as ready, so a caller goes on to Show and meets the failure there. While
// a screen is up the answer is false, which keeps a second video from starting.
bool DesktopVideoAds::IsReady(const std::string& p_placement) const {
    return _initialized && !p_placement.empty() && _mode != Mode::None && !_screen;
}

void DesktopVideoAds::Show(const std::string& p_placement, ShowOptions p_options) {
    if (!IsReady(p_placement) || _mode == Mode::Fail) {
        Queue(std::move(p_options.resultCallback), ShowResult::Failed);
        return;
    }
    GameObject* object = nullptr;
    try {
        object = InstantiateTemplate(ScreenTemplate, {});
    } catch (const ContentError& e) {
        Log::Error(std::string("the video screen could not be made: ") + e.what());
    }
    VideoScreen* screen = object ? object->GetComponent<VideoScreen>() : nullptr;
    if (!screen) {
        // The template was made but holds no VideoScreen; without this the useless object would
        // stay in the scene.
        if (object)
            Destroy(object);
        Queue(std::move(p_options.resultCallback), ShowResult::Failed);
        return;
    }
    // A scene load while the reel plays leaves it on screen; it answers all the same.
    DontDestroyOnLoad(object);
    _screen.Reset(screen);
    // Frees the screen slot before queuing, so IsReady can be true again by the time the callback
    // runs.
    screen->onResult = [this, callback = std::move(p_options.resultCallback)](ShowResult p_result) {
        _screen.Reset(nullptr);
        Queue(callback, p_result);
    };
}

void DesktopVideoAds::Queue(std::function<void(ShowResult)> p_callback, ShowResult p_result) {
    _pending.push_back({std::move(p_callback), p_result, Time::frameCount});
    EnsureDelivery();
}

// Makes the helper on first need and reuses it. Without a Runtime the result just stays in
// _pending.
void DesktopVideoAds::EnsureDelivery() {
    if (_delivery || !Runtime::Exists())
        return;
    GameObject* object = GameObject::Create("VideoAdDelivery");
    object->AddComponent<VideoAdDelivery>()->service = this;
    DontDestroyOnLoad(object);
    _delivery.Reset(object);
}

void DesktopVideoAds::Deliver() {
    // Callbacks may ask for another video: take the due ones out first.
    std::vector<Pending> due;
    for (auto it = _pending.begin(); it != _pending.end();) {
        // A result queued in frame 120 is due from frame 121 on. One queued by a callback below
        // carries the current frame and so waits as well.
        if (it->frame < Time::frameCount) {
            due.push_back(std::move(*it));
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    // Runs in the order the results were queued; an empty callback is skipped, since calling it
    // would throw.
    for (Pending& p : due)
        if (p.callback)
            p.callback(p.result);
}

} // namespace Engine
