#pragma once
// One bird skin of the catalogue: its name, id, price, how it is won and its rarity. The catalogue
// lives in the configuration asset (GameData m_skins, in display order) and never changes at run
// time. The id also names the skin's pictures (bird_sprite_NN_*) and feather texture.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Data.h"
#include "platform/math/Math.h"

namespace Tavvik {

class UserData;

enum class Availability : std::int32_t {
    MiniGame = 0,     // caught in the hook minigame
    Special = 1,      // unlocked by a special goal
    Facebook = 2,     // unlocked by visiting the social page
    PromotedGame = 3, // unlocked by visiting a promoted game's page
    Pay = 4,          // every player owns it from the start
    RateGame = 5,     // unlocked by visiting the rating page
    PayCurrency = 6,  // bought with coins
};

enum class Rarity : std::int32_t { Common = 0, Rare = 1, Legendary = 2, Special = 3 };

// Ids of the special skins.
enum class SpecialSkin : std::int32_t {
    D1 = 1001,
    D3 = 1002,
    D7 = 1003,
    Ad = 1004,
    Mission = 1005,
    Game = 1006,
    Currency = 1007,
    Share = 1008,
    DoubleCurrency = 2001,
    DoubleMinigame = 2002,
};

// The goal of each special skin, matched to SpecialSkin by member name.
enum class SpecialSkinGoal : std::int32_t {
    D1 = 1,
    D3 = 3,
    D7 = 7,
    Ad = 20,
    Mission = 50,
    Game = 150,
    Currency = 20000,
    Share = 5,
};

// The SpecialSkin member name of an id ("D1", "Currency"), or nothing for an ordinary id.
std::optional<std::string_view> SpecialSkinName(int p_id);

class SkinSetting {
public:
    std::string m_name;
    std::int32_t m_id = 0;
    std::int32_t m_currencyPrice = 0;
    Availability m_availability = Availability::MiniGame;
    Rarity m_rarity = Rarity::Common;
    std::string m_audioKey;
    std::string m_icon; // sprite name of the promoted page's icon; empty for none
    std::string m_url;
    std::string m_urlAndroid;

    static constexpr float RateMiniGame = 25.f;
    static constexpr float RateOther = 10.f;

    // Weight in random picks: minigame skins are 2.5 times as likely as the others.
    float Rate() const {
        return m_availability == Availability::MiniGame ? RateMiniGame : RateOther;
    }

    // The localised goal text of a special skin with "[X]" replaced by its goal; empty for
    // ordinary skins and for 2001 and 2002.
    std::string Hint() const;
    // The goal of a special skin (1001..1008); any other id answers the id itself.
    std::int32_t SpecialSkinGoal() const;
    // Progress of a special goal from the current player's record, capped at the goal; 0 for any
    // id outside 1001..1008.
    std::int32_t SpecialSkinProgression() const;
    std::int32_t SpecialSkinProgression(const UserData& p_user) const;
    // "" for common skins, else the text of rarity.rare / rarity.legendary / rarity.special.
    std::string LocalizedRarity() const;
    // The colour of the rarity label at a point p_value (0..1) of its shimmer: white for common
    // skins, the interface settings' rare colour, or their legendary or special gradient.
    Engine::Color ColorRarity(float p_value) const;

    // The ownership rule: the id is in the player's list, or the skin is given to everyone.
    bool IsOwnedBy(const UserData& p_user) const;
    bool IsOwned() const;

    // The catalogue entry with this id (first match), or nullptr.
    static const SkinSetting* Find(const std::vector<SkinSetting>& p_catalogue, int p_id);
    static const SkinSetting* Find(int p_id);
    // The ownership rule by id, against a catalogue: an id missing from the catalogue counts as
    // owned only when it is in the player's list.
    static bool IsOwned(const std::vector<SkinSetting>& p_catalogue, const UserData& p_user,
                        int p_id);
    static bool IsOwned(int p_id);

    // The two-digit form of an id used in picture names: 7 -> "07", 1001 -> "1001".
    static std::string IdText(int p_id);

    static void Reflect(Engine::TypeBuilder<SkinSetting>& t);
};

} // namespace Tavvik

ENGINE_REGISTER_ENUM(Tavvik::Availability, {"MiniGame", Tavvik::Availability::MiniGame},
                     {"Special", Tavvik::Availability::Special},
                     {"Facebook", Tavvik::Availability::Facebook},
                     {"PromotedGame", Tavvik::Availability::PromotedGame},
                     {"Pay", Tavvik::Availability::Pay},
                     {"RateGame", Tavvik::Availability::RateGame},
                     {"PayCurrency", Tavvik::Availability::PayCurrency})
ENGINE_REGISTER_ENUM(Tavvik::Rarity, {"Common", Tavvik::Rarity::Common},
                     {"Rare", Tavvik::Rarity::Rare}, {"Legendary", Tavvik::Rarity::Legendary},
                     {"Special", Tavvik::Rarity::Special})
