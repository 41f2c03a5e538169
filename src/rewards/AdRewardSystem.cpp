/*
 * Pays currency videos from the stack in the player's record: Claim takes the front amount, adds
 * it to the balance, counts the claim and returns the amount for display. The payment methods are
 * static and do not need the instance.
 */
#include "rewards/AdRewardSystem.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/Game.h"
#include "platform/math/Random.h"

namespace Tavvik {

void AdRewardSystem::Awake() {
    if (!_instance)
        _instance.Reset(this);
}

void AdRewardSystem::OnDestroy() {
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

void AdRewardSystem::NewAdRewardStack() {
    // A random key per amount, the amounts in the order of their keys: a shuffle.
    std::vector<std::pair<std::uint32_t, int>> keyed;
    keyed.reserve(adRewardTemplate.size());
    for (int amount : adRewardTemplate)
        keyed.emplace_back(Engine::Random::NextUInt() & 0x7FFFFFFFu, amount);
    // Only the keys are compared. Being stable, the sort leaves equal keys in template order, so
    // the same random numbers give the same series.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int>& stack = Game::User().m_adRewardStack;
    stack.clear();
    for (const auto& [key, amount] : keyed)
        stack.push_back(amount);
}

int AdRewardSystem::Claim() {
    UserData& user = Game::User();
    // front() on an empty vector is undefined, so the refill must come first. A full series pays 7
    // × 150 + 300 = 1350.
    if (user.m_adRewardStack.empty())
        NewAdRewardStack();
    const int reward = user.m_adRewardStack.front();
    user.m_adRewardStack.erase(user.m_adRewardStack.begin());
    user.AddCurrency(reward);
    UserData::AddSaturating(user.m_adRewardCounter, 1);
    return reward;
}

ENGINE_REGISTER(AdRewardSystem)

void AdRewardSystem::Reflect(Engine::TypeBuilder<AdRewardSystem>&) {}

} // namespace Tavvik
