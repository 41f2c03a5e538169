#pragma once
// Which card the game-over screen shows, out of six. The kinds take turns from one game over to
// the next through a counter kept for the whole process; a reached mission comes first; the coin
// video is offered at every second chance when the player is just short of the hook game's fee.
// A kind whose card the screen does not carry is passed over like one whose condition fails.
#include <cstdint>

namespace Tavvik {

enum class InfoCard : std::int32_t { None, Mission, AdReward, Share, Minigame, Promote, Gift };

// What the choice looks at.
struct InfoFacts {
    bool missionReached = false;
    bool nearlyAffordable = false; // 1 to 150 coins short of the hook game
    bool videoReady = false;
    bool minigameAffordable = false;
    bool progressMiddling =
        false; // the last run gained more than 5 % and at most 15 % of the target
    bool promoteSkin = false;
    int minigameCount = 0;
    int giftCounter = 0;
    bool reminderAsked = false;
    int giftRemaining = 0;
    // The cards the screen carries; a missing one is never chosen.
    bool hasMission = true, hasAdReward = true, hasShare = true, hasMinigame = true,
         hasPromote = true, hasGift = true;
};

class InfoChoice {
public:
    static constexpr int Slots = 6;

    // The card of this game over, advancing the counters.
    static InfoCard Choose(const InfoFacts& p_facts);
    // A coin video paid: the next chance offers one again.
    static void CurrencyVideoWatched() { _loopCurrencyAd = 0; }
    // A new process (tests), its turn at p_turn.
    static void Reset(int p_turn = 0) {
        _loopInfo = p_turn;
        _loopCurrencyAd = 0;
    }
    static int LoopInfo() { return _loopInfo; }
    static int LoopCurrencyAd() { return _loopCurrencyAd; }

    // The share of the target the last run gained, 0 when there is no target.
    static float Gained(float p_progression, float p_previous, float p_goal);
    static bool Middling(float p_gained) { return p_gained > 0.05f && p_gained <= 0.15f; }

private:
    static inline int _loopInfo = 0;
    static inline int _loopCurrencyAd = 0;
};

} // namespace Tavvik
