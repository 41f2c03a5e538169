#include "core/Game.h"

#include "core/CryptoSystem.h"
#include "core/GameData.h"
#include "core/LanguageManager.h"
#include "core/NotificationSystem.h"
#include "core/SaveFile.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace Tavvik {

void Game::Reflect(Engine::TypeBuilder<Game>& p_type) {
    p_type.Field("m_layoutAnalytics", &Game::m_layoutAnalytics).Field("_data", &Game::_data);
}

ENGINE_REGISTER(Game)

void Game::Awake() {
    // Reloading the first scene brings another copy: the first app root stays.
    if (Game* live = _instance.Get(); live && live != this) {
        Engine::Destroy(gameObject());
        return;
    }
    _instance.Reset(this);
    Engine::Application::targetFrameRate = 60;
    Engine::DontDestroyOnLoad(gameObject());
    NotificationSystem::Subscribe(this);
    // A missing or malformed key stops the game here, before anything is read or written.
    CryptoSystem::CheckKey();
    _user = UserData();
    LoadUser();
    // The social back end needs nothing more on the desktop; the sign-in is the leaderboard's.
    Engine::Log::Message("Social services started");
    if (m_layoutAnalytics)
        Engine::Instantiate(m_layoutAnalytics);
    if (refreshMission)
        refreshMission();
    LanguageManager::Init();
}

GameData& Game::Data() {
    Game* root = Instance();
    if (root && root->_data)
        return *root->_data;
    GameData* data = Engine::Resources::Load<GameData>("GameData");
    if (root)
        root->_data = data;
    if (data)
        return *data;
    static GameData none;
    return none;
}

void Game::OnApplicationPause(bool p_paused) {
    if (p_paused)
        SaveUser();
}

void Game::LoadUser() {
    SaveFile::Load(_user, UserData::Path(), CryptoSystem::KeyLocal());
}

void Game::SaveUser() {
    try {
        SaveFile::Save(_user, UserData::Path(), CryptoSystem::KeyLocal());
    } catch (const ConfigurationError& e) {
        // The key holder went missing after start-up (a scene set-up fault): play goes on.
        Engine::Log::Error(std::string("the game was not saved: ") + e.what());
    }
}

void Game::ResetUser() {
    _user = UserData();
    if (refreshMission)
        refreshMission();
    SaveUser();
}

void Game::HandleEvent(const WatchAdEvent&) {
    UserData::AddSaturating(_user.m_adWatchCount, 1);
    SaveUser();
}

void Game::HandleEvent(const ShareScoreEvent&) {
    UserData::AddSaturating(_user.m_shareCount, 1);
    SaveUser();
}

void Game::HandleEvent(const ShareSkinEvent&) {
    UserData::AddSaturating(_user.m_shareCount, 1);
    SaveUser();
}

void Game::HandleEvent(const GameOverEvent& p_event) {
    UserData::AddSaturating(_user.m_gameCounter, 1);
    UserData::AddSaturating(_user.m_playTime, p_event.m_timer);
    if (p_event.m_newBestScore)
        _user.m_bestScore = p_event.m_score;
    SaveUser();
}

void Game::HandleEvent(const PurchaseCurrencyEvent&) {
    SaveUser();
}
void Game::HandleEvent(const SkinSelectionEvent&) {
    SaveUser();
}
void Game::HandleEvent(const NewSkinEvent&) {
    SaveUser();
}
void Game::HandleEvent(const MissionUpdateEvent&) {
    SaveUser();
}
void Game::HandleEvent(const DisplayCollectionEvent&) {
    SaveUser();
}
void Game::HandleEvent(const AudioMuteEvent&) {
    SaveUser();
}

void Game::HandleEvent(const CurrencyUpdateEvent&) {
    // Coins taken during a run reach the file with the run's end.
    if (IsGameOver())
        SaveUser();
}

} // namespace Tavvik
