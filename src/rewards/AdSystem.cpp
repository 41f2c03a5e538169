#include "rewards/AdSystem.h"

#include "core/Game.h"
#include "core/GameData.h"
#include "core/NotificationSystem.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SessionReset.h"

namespace Tavvik {

void AdSystem::Start() {
    if (_instance)
        return;
    _instance.Reset(this);
    // One bridge for the life of the process, whichever scene brought it.
    Engine::DontDestroyOnLoad(gameObject());
    Engine::VideoAdService::Get().Initialize(Game::Data().m_adsAndroid);
}

void AdSystem::OnDestroy() {
    // The bridge went with the game (shutdown, a test's end): the next one starts afresh.
    if (_instance.Get() == this) {
        _instance.Reset(nullptr);
        _watching = false;
    }
}

bool AdSystem::IsReadyAdVideo() {
    return Engine::VideoAdService::Get().IsReady(Placement);
}

void AdSystem::DisplayAdVideo(const Engine::Object* p_sender) {
    AdSystem* bridge = Instance();
    if (!bridge || _watching || !IsReadyAdVideo())
        return;
    bridge->_sender.Reset(p_sender);
    Engine::VideoAdService::Get().Show(Placement, {&AdSystem::HandleShowResult});
    NotificationSystem::Publish(VideoAdDisplayEvent());
    _watching = true;
}

void AdSystem::HandleShowResult(Engine::ShowResult p_result) {
    _watching = false;
    bool complete = false;
    switch (p_result) {
    case Engine::ShowResult::Failed:
        Engine::Log::Error("The ad failed to be shown.");
        break;
    case Engine::ShowResult::Skipped:
        Engine::Log::Message("The ad was skipped before reaching the end.");
        break;
    case Engine::ShowResult::Finished:
        Engine::Log::Message("The ad was successfully shown.");
        complete = true;
        break;
    default:
        return;
    }
    AdSystem* bridge = Instance();
    NotificationSystem::Publish(
        VideoAdCompleteEvent(complete, bridge ? bridge->_sender.Get() : nullptr));
}

void AdSystem::Reflect(Engine::TypeBuilder<AdSystem>&) {}

ENGINE_REGISTER(AdSystem)

// A video the last session was showing is no longer on.
ENGINE_SESSION_RESET_OF(AdSystem) {
    _watching = false;
}

} // namespace Tavvik
