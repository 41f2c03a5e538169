/*
 * Runs a reel for m_duration seconds and passes one ShowResult to onResult. Update advances
 * _elapsed, and Refresh derives the buttons, progress and countdown from it. Close, Collect and
 * OnDestroy can each lead to the answer, with _answered keeping it to one.
 */
#include "platform/services/VideoScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Engine {

void VideoScreen::Start() {
    Refresh();
}

void VideoScreen::Update() {
    if (_answered)
        return;
    // Real time: the game may stand still behind the screen.
    _elapsed = std::min(m_duration, _elapsed + Time::unscaledDeltaTime);
    Refresh();
}

void VideoScreen::Refresh() {
    const bool end = ended();
    if (GameObject* close = m_closeButton.Get())
        close->SetActive(!end);
    if (GameObject* collect = m_collectButton.Get())
        collect->SetActive(end);
    // A duration of zero or less counts as ended at once, so the bar is full and nothing is
    // divided by zero.
    if (Image* progress = m_progress.Get())
        progress->fillAmount = m_duration > 0.f ? _elapsed / m_duration : 1.f;
    if (Text* countdown = m_countdown.Get()) {
        // Rounding up keeps 0 for the end: 0.2 s into a 5 s reel, 4.8 left shows as 5.
        const int left = static_cast<int>(std::ceil(std::max(0.f, m_duration - _elapsed)));
        // The text is set only when the number changes; _shownSeconds starts at -1, so the first
        // pass sets it.
        if (left != _shownSeconds) {
            _shownSeconds = left;
            countdown->SetText(std::to_string(left));
        }
        // The countdown's badge goes with it.
        Transform* badge = countdown->transform()->parent();
        (badge ? badge->gameObject() : countdown->gameObject())->SetActive(!end);
    }
}

void VideoScreen::Close() {
    Answer(ShowResult::Skipped);
}

void VideoScreen::Collect() {
    if (ended())
        Answer(ShowResult::Finished);
}

void VideoScreen::Answer(ShowResult p_result) {
    if (_answered)
        return;
    // Set before the callback and Destroy, so that OnDestroy does not report Skipped after an
    // answer was given.
    _answered = true;
    if (auto callback = std::move(onResult))
        callback(p_result);
    Destroy(gameObject());
}

void VideoScreen::OnDestroy() {
    // Taken away without an answer (the game closing): the player did not see it through.
    if (!_answered) {
        _answered = true;
        if (auto callback = std::move(onResult))
            callback(ShowResult::Skipped);
    }
}

void VideoScreen::Reflect(TypeBuilder<VideoScreen>& p_type) {
    p_type.Field("m_duration", &VideoScreen::m_duration)
        .Field("m_closeButton", &VideoScreen::m_closeButton)
        .Field("m_collectButton", &VideoScreen::m_collectButton)
        .Field("m_progress", &VideoScreen::m_progress)
        .Field("m_countdown", &VideoScreen::m_countdown);
    p_type.Method("Close", &VideoScreen::Close);
    p_type.Method("Collect", &VideoScreen::Collect);
}

ENGINE_REGISTER(VideoScreen)

} // namespace Engine
