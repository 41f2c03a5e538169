/*
 * Answers what the game asks about a skin: its hint, goal, progress, ownership, rarity text and
 * colour. The goal-related answers come from one fixed table looked up by id, the ownership ones
 * from the skin's availability and the ids the user holds. The overloads without a user or
 * catalogue pass in those of Game and leave the work to the others, so a rule needs changing in
 * one place only.
 */
#include "core/SkinSetting.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "core/Game.h"
#include "core/GameData.h"
#include "core/LanguageManager.h"
#include "core/UISettings.h"
#include "core/UISystem.h"
#include "core/UserData.h"

namespace Tavvik {

namespace {

// The counter is a pointer to a UserData member, so the table itself says which count a skin
// follows; several skins may share one. It is null where there is no goal and must be tested
// before use.
struct SpecialEntry {
    int id;
    std::string_view name;
    int goal; // 0: no goal (2001, 2002)
    int UserData::*counter;
};

// Goals and counters of the special skins; the member names tie a skin to its goal.
constexpr std::array<SpecialEntry, 10> kSpecials{{
    {1001, "D1", static_cast<int>(SpecialSkinGoal::D1), &UserData::m_consecutivePlay},
    {1002, "D3", static_cast<int>(SpecialSkinGoal::D3), &UserData::m_consecutivePlay},
    {1003, "D7", static_cast<int>(SpecialSkinGoal::D7), &UserData::m_consecutivePlay},
    {1004, "Ad", static_cast<int>(SpecialSkinGoal::Ad), &UserData::m_adWatchCount},
    {1005, "Mission", static_cast<int>(SpecialSkinGoal::Mission), &UserData::m_missionCount},
    {1006, "Game", static_cast<int>(SpecialSkinGoal::Game), &UserData::m_gameCounter},
    {1007, "Currency", static_cast<int>(SpecialSkinGoal::Currency), &UserData::m_currencyCount},
    {1008, "Share", static_cast<int>(SpecialSkinGoal::Share), &UserData::m_shareCount},
    {2001, "DoubleCurrency", 0, nullptr},
    {2002, "DoubleMinigame", 0, nullptr},
}};

const SpecialEntry* FindSpecial(int p_id) {
    for (const auto& entry : kSpecials)
        if (entry.id == p_id)
            return &entry;
    return nullptr;
}

// Changes A to Z only and leaves other bytes alone, so the result does not depend on the locale.
std::string Lower(std::string_view p_text) {
    std::string out(p_text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The search goes on after the inserted text, so a replacement that contains p_what is not
// replaced again. p_what must not be empty: it would match at every position.
std::string ReplaceAll(std::string p_text, std::string_view p_what, const std::string& p_with) {
    for (size_t at = p_text.find(p_what); at != std::string::npos;
         at = p_text.find(p_what, at + p_with.size()))
        p_text.replace(at, p_what.size(), p_with);
    return p_text;
}

} // namespace

// The view points at a string literal in the table, so it stays valid after the call.
std::optional<std::string_view> SpecialSkinName(int p_id) {
    if (const SpecialEntry* entry = FindSpecial(p_id))
        return entry->name;
    return std::nullopt;
}

// Skin 1004 looks up "info.special.ad" and puts its goal in place of each "[X]". Ordinary skins
// and those without a goal get an empty text.
std::string SkinSetting::Hint() const {
    const SpecialEntry* entry = FindSpecial(m_id);
    if (!entry || entry->goal <= 0)
        return {};
    std::string text = LanguageManager::GetStringForKey("info.special." + Lower(entry->name));
    return ReplaceAll(std::move(text), "[X]", std::to_string(entry->goal));
}

std::string SkinSetting::LocalizedRarity() const {
    switch (m_rarity) {
    case Rarity::Common:
        return {};
    case Rarity::Rare:
        return LanguageManager::GetStringForKey("rarity.rare");
    case Rarity::Legendary:
        return LanguageManager::GetStringForKey("rarity.legendary");
    case Rarity::Special:
        break;
    }
    // Special, and any value past it.
    return LanguageManager::GetStringForKey("rarity.special");
}

// Without a goal the skin's own id comes back: 2001 for skin 2001, not 0.
std::int32_t SkinSetting::SpecialSkinGoal() const {
    const SpecialEntry* entry = FindSpecial(m_id);
    return entry && entry->goal > 0 ? entry->goal : m_id;
}

// Capped at the goal, so with a goal of 7 a count of 9 reads as 7. A skin with no counter reports
// 0.
std::int32_t SkinSetting::SpecialSkinProgression(const UserData& p_user) const {
    const SpecialEntry* entry = FindSpecial(m_id);
    if (!entry || !entry->counter)
        return 0;
    return std::min(p_user.*(entry->counter), entry->goal);
}

// A Pay skin counts as owned without a look at the user's list; every other kind must have its id
// there.
bool SkinSetting::IsOwnedBy(const UserData& p_user) const {
    if (m_availability == Availability::Pay)
        return true;
    return std::find(p_user.m_skins.begin(), p_user.m_skins.end(), m_id) != p_user.m_skins.end();
}

// The first match wins if an id appears twice. The pointer refers into p_catalogue, so it lasts
// only as long as that vector is neither changed nor destroyed.
const SkinSetting* SkinSetting::Find(const std::vector<SkinSetting>& p_catalogue, int p_id) {
    for (const SkinSetting& skin : p_catalogue)
        if (skin.m_id == p_id)
            return &skin;
    return nullptr;
}

// An id the catalogue does not have can still be owned, through the user's list alone.
bool SkinSetting::IsOwned(const std::vector<SkinSetting>& p_catalogue, const UserData& p_user,
                          int p_id) {
    if (const SkinSetting* skin = Find(p_catalogue, p_id))
        return skin->IsOwnedBy(p_user);
    return std::find(p_user.m_skins.begin(), p_user.m_skins.end(), p_id) != p_user.m_skins.end();
}

const SkinSetting* SkinSetting::Find(int p_id) {
    return Find(Game::Data().m_skins, p_id);
}

bool SkinSetting::IsOwned(int p_id) {
    return IsOwned(Game::Data().m_skins, Game::User(), p_id);
}

bool SkinSetting::IsOwned() const {
    return IsOwnedBy(Game::User());
}

std::int32_t SkinSetting::SpecialSkinProgression() const {
    return SpecialSkinProgression(Game::User());
}

// Pads to at least two digits: 7 gives "07", 1001 stays "1001". The buffer has room for any 32-bit
// value with its sign.
std::string SkinSetting::IdText(int p_id) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", p_id);
    return buffer;
}

void SkinSetting::Reflect(Engine::TypeBuilder<SkinSetting>& t) {
    t.Field("m_name", &SkinSetting::m_name)
        .Field("m_id", &SkinSetting::m_id)
        .Field("m_currencyPrice", &SkinSetting::m_currencyPrice)
        .Field("m_availability", &SkinSetting::m_availability)
        .Field("m_rarity", &SkinSetting::m_rarity)
        .Field("m_audioKey", &SkinSetting::m_audioKey)
        .Field("m_icon", &SkinSetting::m_icon)
        .Field("m_url", &SkinSetting::m_url)
        .Field("m_urlAndroid", &SkinSetting::m_urlAndroid);
}

ENGINE_REGISTER(SkinSetting)

Engine::Color SkinSetting::ColorRarity(float p_value) const {
    // May be null, in which case every rarity is white; the test below has to come before any
    // colour is read.
    const UISettings* settings = UISystem::Settings();
    if (m_rarity == Rarity::Common || !settings)
        return Engine::Color::white();
    // Rare is one flat colour, so p_value matters only to the two gradients below.
    if (m_rarity == Rarity::Rare)
        return settings->m_colorRare;
    if (m_rarity == Rarity::Legendary)
        return settings->m_gradientLegendary.Evaluate(p_value);
    // Special, and any other value, ends up here, as in LocalizedRarity.
    return settings->m_gradientSpecial.Evaluate(p_value);
}

} // namespace Tavvik
