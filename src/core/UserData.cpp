/*
 * Holds the rules for changing and reading the player's record. Coin and counter sums are widened
 * to 64 bits, clamped, then narrowed back to int. The save path is one static string shared by all
 * records, set by SetDataFolder or on the first call of Path.
 */
#include "core/UserData.h"

#include <algorithm>
#include <cstdint>

#include "core/Game.h"
#include "core/GameData.h"
#include "core/Utils.h"
#include "platform/runtime/Application.h"

namespace Tavvik {

std::string UserData::_path;

UserData::UserData() : m_nextGiftTimestamp(Utils::Timestamp() + 180) {}

void UserData::AddCurrency(int p_amount) {
    int times = SkinSetting::IsOwned(Game::Data().m_skins, *this, DoubleCurrencySkin) ? 2 : 1;
    // 64-bit sums: a large reward must clamp, not wrap around.
    std::int64_t gain = static_cast<std::int64_t>(p_amount) * times;
    // A balance of 99,999,990 plus 20 stops at 99,999,999, while the all-time total below still
    // takes the full 20.
    std::int64_t currency = std::clamp<std::int64_t>(m_currency + gain, 0, MaxCurrency);
    std::int64_t total = std::clamp<std::int64_t>(static_cast<std::int64_t>(m_currencyCount) + gain,
                                                  INT32_MIN, INT32_MAX);
    m_currency = static_cast<int>(currency);
    m_currencyCount = static_cast<int>(total);
}

void UserData::AddSaturating(int& p_counter, long long p_amount) {
    // Halving the limits leaves room to add any int without overflowing long long.
    long long sum = static_cast<long long>(p_counter) +
                    std::clamp<long long>(p_amount, INT64_MIN / 2, INT64_MAX / 2);
    p_counter = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

const SkinSetting* UserData::SkinSelected() const {
    if (m_randomSelection || m_skinSelected <= 0)
        return nullptr;
    return SkinSetting::Find(Game::Data().m_skins, m_skinSelected);
}

Mission* UserData::MissionCurrent() {
    // The pointer aims into this record's own optional, so it must not outlive that mission.
    return m_mission && m_mission->Valid() ? &*m_mission : nullptr;
}

const Mission* UserData::MissionCurrent() const {
    return m_mission && m_mission->Valid() ? &*m_mission : nullptr;
}

const std::string& UserData::Path() {
    if (_path.empty())
        SetDataFolder(Engine::Application::persistentDataPath());
    return _path;
}

void UserData::SetDataFolder(const std::string& p_folder) {
    _path = p_folder;
    // "saves" and "saves/" both give "saves/user.dat".
    if (!_path.empty() && _path.back() == '/')
        _path.pop_back();
    _path += "/user.dat";
}

} // namespace Tavvik
