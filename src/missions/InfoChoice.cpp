#include "missions/InfoChoice.h"

#include "platform/runtime/SessionReset.h"

#include <cmath>

namespace Tavvik {

float InfoChoice::Gained(float p_progression, float p_previous, float p_goal) {
    // No target, or a broken one, gains nothing rather than dividing by it.
    if (!(p_goal > 0.f) || !std::isfinite(p_goal))
        return 0.f;
    const float gained = (p_progression - p_previous) / p_goal;
    return std::isfinite(gained) ? gained : 0.f;
}

InfoCard InfoChoice::Choose(const InfoFacts& p) {
    if (p.missionReached && p.hasMission)
        return InfoCard::Mission;
    if (p.nearlyAffordable && p.videoReady) {
        const bool offer = _loopCurrencyAd % 2 == 0;
        ++_loopCurrencyAd;
        if (offer && p.hasAdReward)
            return InfoCard::AdReward;
    }
    // The rotation: each slot takes its turn when its condition holds and its card is there.
    // The share slot holds no condition, so one turn round the six always ends it.
    for (int pass = 0; pass < 2 * Slots; ++pass) {
        const int slot = ((_loopInfo % Slots) + Slots) % Slots;
        InfoCard card = InfoCard::None;
        switch (slot) {
        case 0:
            if (!p.progressMiddling && p.hasMission)
                card = InfoCard::Mission;
            break;
        case 1:
            if (p.hasShare)
                card = InfoCard::Share;
            break;
        case 2:
        case 5:
            if (p.minigameAffordable && p.hasMinigame)
                card = InfoCard::Minigame;
            break;
        case 3:
            if (p.promoteSkin && p.minigameCount > 0 && p.hasPromote)
                card = InfoCard::Promote;
            break;
        case 4:
            if (p.giftCounter > 0 && !p.reminderAsked && p.giftRemaining > 0 && p.hasGift)
                card = InfoCard::Gift;
            break;
        }
        ++_loopInfo;
        if (card != InfoCard::None)
            return card;
    }
    return InfoCard::None; // a screen without a share card and nothing else to show
}

// A new session's first game over starts at the mission's turn.
ENGINE_SESSION_RESET(InfoChoiceTurn) {
    InfoChoice::Reset();
}

} // namespace Tavvik
