/*
 * Binds every data member of GameData to a text name equal to its identifier and registers the
 * type with the engine. A member added to the class needs its own entry here to be described like
 * the others.
 */
#include "core/GameData.h"

namespace Tavvik {

void GameData::Reflect(Engine::TypeBuilder<GameData>& p_type) {
    // Name and member pointer are not checked against each other: the eight sprite members share
    // one type, so a swapped pair still compiles.
    p_type.Field("m_adsAndroid", &GameData::m_adsAndroid)
        .Field("m_adsIOS", &GameData::m_adsIOS)
        .Field("m_leaderboardAndroid", &GameData::m_leaderboardAndroid)
        .Field("m_leaderboardIOS", &GameData::m_leaderboardIOS)
        .Field("m_urlLinks", &GameData::m_urlLinks)
        .Field("m_skins", &GameData::m_skins)
        .Field("m_missions", &GameData::m_missions)
        .Field("m_iconCollection", &GameData::m_iconCollection)
        .Field("m_screenshotBackground", &GameData::m_screenshotBackground)
        .Field("m_spriteMinigame", &GameData::m_spriteMinigame)
        .Field("m_spriteMinigameEnd", &GameData::m_spriteMinigameEnd)
        .Field("m_spriteMinigameFreeRetry", &GameData::m_spriteMinigameFreeRetry)
        .Field("m_spriteMinigameEndFreeRetry", &GameData::m_spriteMinigameEndFreeRetry)
        .Field("m_iconMinigame", &GameData::m_iconMinigame)
        .Field("m_iconMinigameFreeRetry", &GameData::m_iconMinigameFreeRetry)
        .Field("m_skinAtlas", &GameData::m_skinAtlas);
}

ENGINE_REGISTER(GameData)

} // namespace Tavvik
