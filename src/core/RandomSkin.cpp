/*
 * Draws a random skin in proportion to its weight. Each draw sorts the catalogue into owned and
 * not-owned pools, sums their weights, takes a number between zero and the chosen pool's sum, and
 * walks that pool until the running sum reaches it. Pools and totals are static, so a draw or
 * rebuild replaces what earlier callers saw through the accessors.
 */
#include "core/RandomSkin.h"

#include <algorithm>

#include "core/Game.h"
#include "core/GameData.h"
#include "core/UserData.h"
#include "platform/math/Random.h"

namespace Tavvik {

void RandomSkin::InitThreshold(const std::vector<SkinSetting>& p_catalogue, const UserData& p_user,
                               bool p_miniGameOnly, const std::vector<int>* p_excludeSkinId) {
    _totalUserSkins = 0.f;
    _totalNewSkins = 0.f;
    _userSkins.clear();
    _newSkins.clear();
    for (const SkinSetting& skin : p_catalogue) {
        if (p_excludeSkinId && std::find(p_excludeSkinId->begin(), p_excludeSkinId->end(),
                                         skin.m_id) != p_excludeSkinId->end())
            continue;
        if (p_miniGameOnly && skin.m_availability != Availability::MiniGame)
            continue;
        if (skin.IsOwnedBy(p_user)) {
            // The pools hold pointers into p_catalogue, not copies, so they are valid only while
            // that vector lives and does not reallocate.
            _userSkins.push_back(&skin);
            _totalUserSkins += skin.Rate();
        } else {
            _newSkins.push_back(&skin);
            _totalNewSkins += skin.Rate();
        }
    }
}

const SkinSetting* RandomSkin::Pick(bool p_new, float p_r) {
    const std::vector<const SkinSetting*>& pool = p_new ? _newSkins : _userSkins;
    // The running sum adds the same weights in the same order as the total, so a draw of exactly
    // the total still lands on the last skin.
    float sum = 0.f;
    for (const SkinSetting* skin : pool) {
        sum += skin->Rate();
        // With weights 10, 25 and 10 the total is 45: a draw of 10 takes the first skin, 10.5 the
        // second and 40 the third.
        if (p_r <= sum)
            return skin;
    }
    return pool.empty() ? nullptr : pool.back();
}

const SkinSetting* RandomSkin::GetRandom(const std::vector<SkinSetting>& p_catalogue,
                                         const UserData& p_user, bool p_new, bool p_miniGameOnly,
                                         const std::vector<int>* p_excludeSkinId) {
    InitThreshold(p_catalogue, p_user, p_miniGameOnly, p_excludeSkinId);
    float total = p_new ? _totalNewSkins : _totalUserSkins;
    float r = Engine::Random::Range(0.f, total);
    if (const SkinSetting* skin = Pick(p_new, r))
        return skin;
    // An empty pool has a total of zero and gives no pick. This fallback looks at neither
    // ownership nor the filters.
    return p_catalogue.empty() ? nullptr : &p_catalogue.front();
}

const SkinSetting* RandomSkin::GetRandom(bool p_new, bool p_miniGameOnly,
                                         const std::vector<int>* p_excludeSkinId) {
    return GetRandom(Game::Data().m_skins, Game::User(), p_new, p_miniGameOnly, p_excludeSkinId);
}

void RandomSkin::InitThreshold(bool p_miniGameOnly, const std::vector<int>* p_excludeSkinId) {
    InitThreshold(Game::Data().m_skins, Game::User(), p_miniGameOnly, p_excludeSkinId);
}

} // namespace Tavvik
