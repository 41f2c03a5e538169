#pragma once
// The one bridge to the rewarded-video service. A screen asks for a video naming itself as the
// sender; when the video's result arrives the bridge publishes VideoAdCompleteEvent naming that
// sender, so exactly the screen that asked pays the reward. One video plays at a time. The sender
// is held by a weak handle: one destroyed before the result arrives is named as nobody, and
// another object made later at the same address never matches.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "platform/services/VideoAds.h"

namespace Tavvik {

class AdSystem : public Engine::Component {
public:
    static constexpr const char* Placement = "rewardedVideo";

    // A video has been started and its result has not arrived yet.
    static bool IsWatching() { return _watching; }
    // Whether the service has a video for the placement: screens offer videos only then.
    static bool IsReadyAdVideo();
    // Asks for a video for p_sender; ignored while one plays or when none is ready.
    static void DisplayAdVideo(const Engine::Object* p_sender);
    // The service's answer to a showing.
    static void HandleShowResult(Engine::ShowResult p_result);

    static AdSystem* Instance() { return _instance.Get(); }

    void Start() override;
    void OnDestroy() override;

    // Back to what a fresh process starts with (a new session of the program).
    static void ResetSession();
    static void Reflect(Engine::TypeBuilder<AdSystem>& p_type);

private:
    static inline bool _watching = false;
    static inline Engine::Ref<AdSystem> _instance;
    Engine::Ref<const Engine::Object> _sender;
};

} // namespace Tavvik
