#pragma once
// The free gift that comes back every three hours: when it is ready, what it pays, and the claim.
// Its time is one stored Unix timestamp (m_nextGiftTimestamp) read against the calendar clock of
// Utils::Timestamp. The gift system also opens the web links that unlock promoted skins and, half
// a second later, queues the skin for the menu to grant.
#include <array>
#include <string>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class SkinSetting;

class GiftSystem : public Engine::Component {
public:
    // Seconds between a claim and the next gift.
    static constexpr int Timer = 10800;
    // The first gift of a player who has completed no mission yet.
    static constexpr int FirstReward = 500;
    // Rewards in hundreds of coins, one per gift, over and over.
    static constexpr std::array<int, 50> giftReward{
        1, 1, 1, 2, 1, 1, 1, 2, 1, 3, 1, 1, 1, 2, 1, 1, 1, 3, 1, 2, 1, 1, 2, 1, 1,
        2, 1, 1, 1, 3, 1, 1, 1, 1, 1, 5, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 2, 1, 2};

    // The one live gift system, or nullptr.
    static GiftSystem* Instance() { return _instance.Get(); }

    // Seconds until the next gift; 0 or less means it is ready.
    static int RemainingTime();
    static bool IsReady() { return RemainingTime() <= 0; }
    // The reward the next claim would pay.
    static int NextReward();
    // Pays the gift when it is ready and starts the next period; the record is saved at once so
    // that nothing can undo a claim. Returns what was paid: 0, changing nothing, when not ready.
    static int Claim();
    // Coins paid by the latest claim; 0 before any and after a claim that paid nothing.
    static int LastReward() { return _lastReward; }
    // Gifts paid since the program started (the session report counts them).
    static int ClaimCount() { return _claimCount; }
    // The countdown text for a gift p_seconds away: "gift.next" with [T] filled in ("Next gift
    // in 2h59m"), or "gift.ready" once it can be claimed, never a negative time.
    static std::string CountdownText(int p_seconds);

    // Opens the skin's web link and, 0.5 s of game time later, queues the skin (if it is still
    // not owned nor queued), announces it and reloads the game scene, whose menu grants it.
    static void UnlockPromoteSkin(const SkinSetting* p_setting);

    void Awake() override;
    void OnDestroy() override;

    // Back to what a fresh process starts with (a new session of the program).
    static void ResetSession();
    static void Reflect(Engine::TypeBuilder<GiftSystem>& p_type);

private:
    Engine::Routine Unlock(int p_id);

    static inline Engine::Ref<GiftSystem> _instance;
    static inline int _lastReward = 0;
    static inline int _claimCount = 0;
};

} // namespace Tavvik
