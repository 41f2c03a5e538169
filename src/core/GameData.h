#pragma once
// The game's configuration asset, "GameData": the skin catalogue in display order, the mission
// definitions, the service identifiers and the shared pictures. Set in content, read-only in play.
#include <memory>
#include <string>
#include <vector>

#include "core/MissionData.h"
#include "core/SkinSetting.h"
#include "core/UrlLink.h"
#include "platform/data/Data.h"
#include "platform/render/DrawingData.h"

namespace Tavvik {

class GameData : public Engine::Asset {
public:
    std::string m_adsAndroid;
    std::string m_adsIOS;
    std::string m_leaderboardAndroid;
    std::string m_leaderboardIOS;
    std::vector<UrlLink> m_urlLinks; // the links of the credits
    std::vector<SkinSetting> m_skins;
    std::vector<MissionData> m_missions;
    std::shared_ptr<Engine::Sprite> m_iconCollection;
    std::shared_ptr<Engine::Sprite> m_screenshotBackground;
    std::shared_ptr<Engine::Sprite> m_spriteMinigame;
    std::shared_ptr<Engine::Sprite> m_spriteMinigameEnd;
    std::shared_ptr<Engine::Sprite> m_spriteMinigameFreeRetry;
    std::shared_ptr<Engine::Sprite> m_spriteMinigameEndFreeRetry;
    std::shared_ptr<Engine::Sprite> m_iconMinigame;
    std::shared_ptr<Engine::Sprite> m_iconMinigameFreeRetry;
    std::shared_ptr<Engine::SpriteAtlas> m_skinAtlas;

    static void Reflect(Engine::TypeBuilder<GameData>& p_type);
};

} // namespace Tavvik
