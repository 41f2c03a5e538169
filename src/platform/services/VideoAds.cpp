/*
 * Holds the process's one video service, creating the desktop one when Get finds none.
 */
#include "platform/services/VideoAds.h"

#include "platform/services/DesktopVideoAds.h"

namespace Engine {

namespace {
std::unique_ptr<VideoAdService>& Installed() {
    static std::unique_ptr<VideoAdService> service;
    return service;
}
} // namespace

VideoAdService& VideoAdService::Get() {
    std::unique_ptr<VideoAdService>& service = Installed();
    if (!service)
        service = std::make_unique<DesktopVideoAds>(DesktopVideoAds::Mode::Ready);
    return *service;
}

// Destroys the previous service, so a reference kept from Get must not be used afterwards.
void VideoAdService::Install(std::unique_ptr<VideoAdService> p_service) {
    Installed() = std::move(p_service);
}

} // namespace Engine
