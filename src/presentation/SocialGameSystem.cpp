/*
 * Keeps one component as the bridge to the game services: Start claims the static handle, signs in
 * and makes the object outlive scene loads, and Update polls the services while that handle points
 * here. Score reports are static and go straight to the services, so they need a signed-in player
 * but no instance. Two static counters follow them from request to answer.
 */
#include "presentation/SocialGameSystem.h"

#include "core/Game.h"
#include "core/GameData.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SessionReset.h"
#include "platform/services/GameServices.h"

namespace Tavvik {

ENGINE_REGISTER(SocialGameSystem)
ENGINE_REGISTER(Leaderboard)

void SocialGameSystem::Reflect(Engine::TypeBuilder<SocialGameSystem>& p_type) {
    p_type.Field("m_screen", &SocialGameSystem::m_screen);
}

void SocialGameSystem::Start() {
    // A second copy destroys its own object and returns before signing in, so the first instance
    // keeps the handle.
    if (_instance && _instance.Get() != this) {
        Engine::Destroy(gameObject());
        return;
    }
    _instance.Reset(this);
    SignIn();
    Engine::DontDestroyOnLoad(gameObject());
}

void SocialGameSystem::Update() {
    if (_instance.Get() == this)
        Engine::GameServices::Get().Poll();
}

void SocialGameSystem::OnDestroy() {
    // The destruction of a duplicate must not clear the handle of the instance that stays.
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

void SocialGameSystem::SignIn() {
    SocialGameSystem* system = Instance();
    if (!system)
        return;
    Engine::GameServices& services = Engine::GameServices::Get();
    services.Activate();
    // The answer may come after the component is gone, so the callback holds a Ref, which then
    // yields null, instead of a raw pointer.
    Engine::Ref<SocialGameSystem> self(system);
    services.Authenticate([self](bool p_success) {
        if (SocialGameSystem* live = self.Get())
            live->ProcessAuthentication(p_success);
    });
}

void SocialGameSystem::ProcessAuthentication(bool p_success) {
    if (!p_success)
        Engine::Log::Message("Failed to authenticate");
}

std::string SocialGameSystem::ConfiguredBoard() {
    return Game::Data().m_leaderboardAndroid;
}

bool SocialGameSystem::IsSignedIn() {
    return Engine::GameServices::Get().IsAuthenticated();
}

void SocialGameSystem::ReportScore(int p_score, const std::string& p_leaderboard,
                                   const std::string& p_replay) {
    ++_reportsAsked;
    const std::string board = p_leaderboard.empty() ? ConfiguredBoard() : p_leaderboard;
    Engine::GameServices& services = Engine::GameServices::Get();
    if (board.empty() || !services.IsAuthenticated())
        return;
    // Raised before the call, so that an answer arriving inside it still finds its report counted:
    // 0 to 1, then back to 0.
    ++_reportsPending;
    // A replay passed in wins over the source. The source is asked only here, once the report is
    // certain to be sent.
    const std::string replay = !p_replay.empty() ? p_replay
                               : _replaySource   ? _replaySource()
                                                 : std::string();
    services.ReportScore(
        static_cast<std::int64_t>(p_score), board,
        [](bool p_ok) {
            --_reportsPending;
            Engine::Log::Message(p_ok ? "Reported score successfully" : "Failed to report score");
        },
        replay);
}

void SocialGameSystem::ShowLeaderboard() {
    if (!IsSignedIn())
        return;
    // Without an instance the screen still opens, from the same template name that m_screen has by
    // default.
    SocialGameSystem* self = Instance();
    Engine::Instantiate(self ? self->m_screen : Engine::TemplateRef{"LeaderboardScreen"});
}

void Leaderboard::Reflect(Engine::TypeBuilder<Leaderboard>& p_type) {
    p_type.Method("Open", &Leaderboard::Open);
}

void Leaderboard::Open() {
    SocialGameSystem::ShowLeaderboard();
}

ENGINE_SESSION_RESET_OF(SocialGameSystem) {
    _reportsAsked = 0;
    _reportsPending = 0;
}

} // namespace Tavvik
