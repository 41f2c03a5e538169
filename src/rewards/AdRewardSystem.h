#pragma once
// What currency videos pay: one series of eight amounts, shuffled, seven of 150 and one of 300,
// so one video in every eight pays double. The series is kept in the player's record and goes on
// across app starts; a new one is drawn when it runs out.
#include <array>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class AdRewardSystem : public Engine::Component {
public:
    static constexpr std::array<int, 8> adRewardTemplate{150, 150, 150, 150, 150, 150, 150, 300};

    static AdRewardSystem* Instance() { return _instance.Get(); }
    // Pays the next currency video and returns what it paid.
    static int Claim();
    // Refills the record's series with the eight amounts in a new order, drawn from the game's
    // random source (seeded from the clock, or by --seed for repeatable play).
    static void NewAdRewardStack();

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<AdRewardSystem>&);

private:
    static inline Engine::Ref<AdRewardSystem> _instance;
};

} // namespace Tavvik
