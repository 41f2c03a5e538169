#pragma once
// The rewarded-video service: the game asks whether a placement has a video ready and shows one;
// the service plays it full screen and answers once, on the main thread and never inside Show,
// with how it went. One service is installed for the process; until the program installs
// another, it is the desktop one with videos ready.
#include <functional>
#include <memory>
#include <string>

namespace Engine {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
    // Called once with the result, on a later frame than the Show that asked for it.
    std::function<void(ShowResult)> resultCallback;
};

class VideoAdService {
public:
    virtual ~VideoAdService() = default;
    // Starts the service for the game identifier; before this nothing is ever ready.
    virtual void Initialize(const std::string& p_gameId) = 0;
    virtual bool IsReady(const std::string& p_placement) const = 0;
    virtual void Show(const std::string& p_placement, ShowOptions p_options) = 0;

    // The installed service.
    static VideoAdService& Get();
    // Replaces the installed service (the program at start-up, tests); nullptr puts back the
    // desktop default.
    static void Install(std::unique_ptr<VideoAdService> p_service);
};

} // namespace Engine
