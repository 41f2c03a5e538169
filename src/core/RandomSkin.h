#pragma once
// The weighted random skin: minigame skins weigh 25, every other skin 10. Draws come from the
// owned pool (the run's flock, free birds, mission skins, the minigame's swimming skins) or the
// not-owned pool (the minigame's prize).
#include <vector>

#include "core/SkinSetting.h"

namespace Tavvik {

class UserData;

class RandomSkin {
public:
    // A skin of the chosen pool; the first skin of the catalogue when that pool is empty, and
    // nullptr only when the catalogue is empty. Reads the catalogue and the record of the app root.
    static const SkinSetting* GetRandom(bool p_new, bool p_miniGameOnly,
                                        const std::vector<int>* p_excludeSkinId = nullptr);
    // Rebuilds both pools and their totals from the app root's catalogue and record.
    static void InitThreshold(bool p_miniGameOnly,
                              const std::vector<int>* p_excludeSkinId = nullptr);

    // The same over an explicit catalogue and record (tests, tools).
    static const SkinSetting* GetRandom(const std::vector<SkinSetting>& p_catalogue,
                                        const UserData& p_user, bool p_new, bool p_miniGameOnly,
                                        const std::vector<int>* p_excludeSkinId = nullptr);
    static void InitThreshold(const std::vector<SkinSetting>& p_catalogue, const UserData& p_user,
                              bool p_miniGameOnly,
                              const std::vector<int>* p_excludeSkinId = nullptr);
    // The skin of the pool that a draw of r (0 <= r <= total) lands on, after InitThreshold;
    // nullptr when the pool is empty. A draw on a boundary goes to the earlier skin.
    static const SkinSetting* Pick(bool p_new, float p_r);

    static const std::vector<const SkinSetting*>& UserSkins() { return _userSkins; }
    static const std::vector<const SkinSetting*>& NewSkins() { return _newSkins; }
    static float TotalUserSkins() { return _totalUserSkins; }
    static float TotalNewSkins() { return _totalNewSkins; }

private:
    static inline std::vector<const SkinSetting*> _userSkins;
    static inline std::vector<const SkinSetting*> _newSkins;
    static inline float _totalUserSkins = 0.f;
    static inline float _totalNewSkins = 0.f;
};

} // namespace Tavvik
