#pragma once
// The desktop's video screen: a full-screen reel of the game's own art. Its close button is there
// from the first frame and skips the video; once the reel has run m_duration seconds of real time
// the close button makes way for the collect button, which finishes it. The screen answers once,
// then goes.
#include <functional>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "platform/services/VideoAds.h"

namespace Engine {

class GameObject;
class Image;
class Text;

class VideoScreen : public Component {
public:
    float m_duration = 5.f;             // seconds of real time the reel plays
    Ref<GameObject> m_closeButton;      // shown at once
    Ref<GameObject> m_collectButton;    // shown at the end
    Ref<Image> m_progress;              // filled as the reel plays; optional
    Ref<Text> m_countdown;              // whole seconds left, on a badge hidden at the end; optional

    // Where the answer goes; set by the service that showed the screen.
    std::function<void(ShowResult)> onResult;

    float elapsed() const { return _elapsed; }
    bool ended() const { return _elapsed >= m_duration; }
    bool answered() const { return _answered; }

    // Bound to the close button: a skip.
    void Close();
    // Bound to the collect button: a finished video, once the reel has ended.
    void Collect();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<VideoScreen>& p_type);

private:
    void Answer(ShowResult p_result);
    void Refresh();

    float _elapsed = 0.f;
    bool _answered = false;
    int _shownSeconds = -1;
};

} // namespace Engine
