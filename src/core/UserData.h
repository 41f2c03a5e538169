#pragma once
// The player's persistent record. Every field is stored in the save under its own name, in the
// order declared here; the defaults are those of a first start.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Mission.h"
#include "core/MissionData.h"

namespace Tavvik {

class SkinSetting;

class UserData {
public:
    // The record of a first start; the first gift is ready three minutes after it.
    UserData();

    bool m_localNotificationReminderAsked = false;
    std::vector<int> m_animationSkinUnlocked;
    int m_newSkin = 0;
    int m_missionDifficulty = 0;
    int m_missionCount = 0;
    int m_minigameDifficulty = 0;
    int m_minigameFailCount = 0;
    int m_consecutivePlay = 0;
    int m_adWatchCount = 0;
    int m_shareCount = 0;
    int m_playTime = 0;
    int m_currencyCount = 0;
    int m_deadCount = 0;
    int m_lastSession = 0;
    int m_missionTimerCount = 0;
    int m_gameCounter = 0;
    int m_giftCounter = 0;
    int m_adRewardCounter = 0;
    int m_currency = 0;
    int m_bestScore = 0;
    std::vector<int> m_skins{1};
    int m_skinSelected = 0;
    std::int64_t m_nextGiftTimestamp = 0; // Unix seconds; 64 bits, stored as a JSON number
    bool m_randomSelection = false;
    std::optional<Mission> m_mission;
    std::vector<MissionData> m_missionStack;
    std::vector<int> m_adRewardStack;
    int m_minigameCount = 0;
    bool m_musicMute = false;
    bool m_sfxMute = false;

    static constexpr int MaxCurrency = 99'999'999;

    // p_counter + p_amount, held at the ends of the int range instead of wrapping: progress never
    // goes backwards however long a player plays.
    static void AddSaturating(int& p_counter, long long p_amount);
    static constexpr int DoubleCurrencySkin = 2001;

    // Adds to the balance and to the all-time total; the double-currency skin doubles the gain.
    // The balance stays within 0..MaxCurrency. Publishes nothing and does not save.
    void AddCurrency(int p_amount);

    // The selected skin of the catalogue, or nullptr when none is selected, the selection is
    // random, or the id is not in the catalogue.
    const SkinSetting* SkinSelected() const;

    // The current mission when it can be played (its definition is known and has a target for
    // its difficulty); nullptr otherwise, and then the next refresh draws a new one.
    Mission* MissionCurrent();
    const Mission* MissionCurrent() const;

    // The save file: the persistent data folder joined with "/user.dat", worked out once.
    static const std::string& Path();
    // Points the save at another folder (tests); by default it is the app's persistent data folder.
    static void SetDataFolder(const std::string& p_folder);

private:
    static std::string _path;
};

} // namespace Tavvik
