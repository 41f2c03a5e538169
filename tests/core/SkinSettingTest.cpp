/*
 * Checks how skins are weighted, owned, described and drawn at random. Small catalogues are built
 * in code with Skin(), and a UserData says what the player has. RandomSkin sorts a catalogue into
 * a pool of owned skins and a pool of new ones, and a draw walks the running sum of their weights.
 * The pools are static, so a test that reads them or calls Pick first fills them with
 * InitThreshold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LanguageManager.h"
#include "core/RandomSkin.h"
#include "core/SkinSetting.h"
#include "core/UserData.h"
#include "platform/data/Resources.h"
#include "platform/math/Random.h"

using namespace Tavvik;

namespace {

// Only the id, name, availability and rarity are set; other fields keep their defaults. The weight
// is not passed in, because Rate() follows from the availability.
SkinSetting Skin(int p_id, Availability p_availability, Rarity p_rarity = Rarity::Common) {
    SkinSetting skin;
    skin.m_id = p_id;
    skin.m_name = "skin " + std::to_string(p_id);
    skin.m_availability = p_availability;
    skin.m_rarity = p_rarity;
    return skin;
}

// Texts of a small fixture folder, so a text with two "[X]" can be tried.
class SkinTextsTest : public ::testing::Test {
protected:
    // The content root and the language state are static. The old root is remembered for TearDown,
    // and the language is fixed to English so the expected texts do not depend on the machine.
    void SetUp() override {
        _root = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(TAVVIK_FIXTURES_DIR "/skins");
        LanguageManager::Reset();
        LanguageManager::SetDeviceLanguageOverride(SystemLanguage::English);
    }
    void TearDown() override {
        Engine::Resources::SetContentRoot(_root);
        LanguageManager::SetDeviceLanguageOverride(std::nullopt);
        LanguageManager::Reset();
    }
    std::filesystem::path _root;
};

} // namespace

// Minigame skins weigh 25 and the other kinds listed here 10. Ids 1001 to 1008 have goals of their
// own, while an ordinary id simply returns itself as its goal.
TEST(SkinSettingTest, WeightsAndSpecialGoals) {
    struct Case {
        int id;
        Availability availability;
        float rate;
        int goal;
    };
    const std::vector<Case> cases = {
        {3, Availability::MiniGame, 25.f, 3}, // an ordinary id answers itself
        {1, Availability::Pay, 10.f, 1},          {1001, Availability::Special, 10.f, 1},
        {1002, Availability::Special, 10.f, 3},   {1003, Availability::Special, 10.f, 7},
        {1004, Availability::Special, 10.f, 20},  {1005, Availability::Special, 10.f, 50},
        {1006, Availability::Special, 10.f, 150}, {1007, Availability::Special, 10.f, 20000},
        {1008, Availability::Special, 10.f, 5},   {22, Availability::Facebook, 10.f, 22},
        {25, Availability::RateGame, 10.f, 25},   {17, Availability::PayCurrency, 10.f, 17},
    };
    for (const Case& c : cases) {
        SkinSetting skin = Skin(c.id, c.availability);
        EXPECT_FLOAT_EQ(skin.Rate(), c.rate) << c.id;
        EXPECT_EQ(skin.SpecialSkinGoal(), c.goal) << c.id;
    }
}

// The counters all hold different values, so reading the wrong one shows. Progress is the smaller
// of counter and goal: 60 missions against a goal of 50 give 50, while 149 games against 150 stay
// 149. Ids without a counter give 0.
TEST(SkinSettingTest, ProgressionReadsItsCounterCappedAtTheGoal) {
    UserData user;
    user.m_consecutivePlay = 5;
    user.m_adWatchCount = 7;
    user.m_missionCount = 60;
    user.m_gameCounter = 149;
    user.m_currencyCount = 25000;
    user.m_shareCount = 2;
    struct Case {
        int id;
        int progression;
    };
    const std::vector<Case> cases = {
        {1001, 1},     {1002, 3}, {1003, 5}, {1004, 7}, {1005, 50}, {1006, 149},
        {1007, 20000}, {1008, 2}, {2001, 0}, {2002, 0}, {4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Skin(c.id, Availability::Special).SpecialSkinProgression(user), c.progression)
            << c.id;
}

// A skin is owned if its id is in the player's list or if it is granted by the catalogue. The list
// alone is enough: 99 is in no catalogue, yet counts as owned once listed.
TEST(SkinSettingTest, OwnershipIsTheListOrAGrantedSkin) {
    std::vector<SkinSetting> catalogue = {
        Skin(1, Availability::Pay), Skin(2, Availability::Pay), Skin(3, Availability::MiniGame),
        Skin(17, Availability::PayCurrency), Skin(2001, Availability::PayCurrency)};
    UserData fresh;
    EXPECT_TRUE(SkinSetting::IsOwned(catalogue, fresh, 1));
    EXPECT_TRUE(SkinSetting::IsOwned(catalogue, fresh, 2)) << "granted to everyone";
    EXPECT_FALSE(SkinSetting::IsOwned(catalogue, fresh, 3));
    EXPECT_FALSE(SkinSetting::IsOwned(catalogue, fresh, 2001));
    EXPECT_FALSE(SkinSetting::IsOwned(catalogue, fresh, 99)) << "an unknown id is not owned";

    UserData player;
    player.m_skins = {1, 2001, 99};
    EXPECT_TRUE(SkinSetting::IsOwned(catalogue, player, 2001));
    EXPECT_TRUE(SkinSetting::IsOwned(catalogue, player, 99)) << "an id in the list stays owned";
}

// Short ids are padded with a zero; longer ones are never cut.
TEST(SkinSettingTest, PictureIdsHaveAtLeastTwoDigits) {
    EXPECT_EQ(SkinSetting::IdText(5), "05");
    EXPECT_EQ(SkinSetting::IdText(26), "26");
    EXPECT_EQ(SkinSetting::IdText(1004), "1004");
}

TEST(RandomSkinTest, PoolsFollowOwnershipAndFilters) {
    std::vector<SkinSetting> catalogue = {
        Skin(1, Availability::Pay), Skin(3, Availability::MiniGame),
        Skin(4, Availability::MiniGame), Skin(22, Availability::Facebook),
        Skin(2, Availability::Pay)};
    UserData user; // owns 1, plus every granted skin
    user.m_skins = {1, 4};

    // The pools keep the catalogue's order. Owned are 1, 4 and the granted 2, weighing 10 + 25 +
    // 10 = 45; left to win are 3 and 22, weighing 25 + 10 = 35.
    RandomSkin::InitThreshold(catalogue, user, false);
    ASSERT_EQ(RandomSkin::UserSkins().size(), 3u);
    EXPECT_EQ(RandomSkin::UserSkins()[0]->m_id, 1);
    EXPECT_EQ(RandomSkin::UserSkins()[1]->m_id, 4);
    EXPECT_EQ(RandomSkin::UserSkins()[2]->m_id, 2);
    EXPECT_FLOAT_EQ(RandomSkin::TotalUserSkins(), 45.f);
    ASSERT_EQ(RandomSkin::NewSkins().size(), 2u);
    EXPECT_FLOAT_EQ(RandomSkin::TotalNewSkins(), 35.f);

    const std::vector<int> exclude = {4};
    // The flag limits both pools to minigame skins, and the list removes 4, the only owned one.
    // Skin 22 falls out of the new pool by its kind, leaving 3. A second call replaces the earlier
    // pools instead of adding to them.
    RandomSkin::InitThreshold(catalogue, user, true, &exclude);
    EXPECT_TRUE(RandomSkin::UserSkins().empty());
    EXPECT_FLOAT_EQ(RandomSkin::TotalUserSkins(), 0.f);
    ASSERT_EQ(RandomSkin::NewSkins().size(), 1u);
    EXPECT_EQ(RandomSkin::NewSkins()[0]->m_id, 3);
}

TEST(RandomSkinTest, ADrawLandsOnTheFirstSkinWhoseRunningSumReachesIt) {
    // Owned minigame skins A and B (25 each), then an owned rating skin C (10).
    std::vector<SkinSetting> catalogue = {Skin(11, Availability::MiniGame),
                                          Skin(12, Availability::MiniGame),
                                          Skin(13, Availability::RateGame)};
    UserData user;
    user.m_skins = {11, 12, 13};
    RandomSkin::InitThreshold(catalogue, user, false);
    ASSERT_FLOAT_EQ(RandomSkin::TotalUserSkins(), 60.f);
    struct Case {
        float r;
        int id;
    };
    // The running sums are 25, 50 and 60, and a bound belongs to the skin that reaches it: 25
    // still gives 11, and 25.001 gives 12. The full total of 60 must still find the last skin.
    const std::vector<Case> cases = {
        {0.f, 11}, {12.5f, 11}, {25.f, 11}, {25.001f, 12}, {50.f, 12}, {50.01f, 13}, {60.f, 13},
    };
    for (const Case& c : cases) {
        const SkinSetting* picked = RandomSkin::Pick(false, c.r);
        ASSERT_NE(picked, nullptr) << c.r;
        EXPECT_EQ(picked->m_id, c.id) << "r = " << c.r;
    }
    // The first argument chooses the pool of new skins, which is empty here because the player
    // owns the whole catalogue.
    EXPECT_EQ(RandomSkin::Pick(true, 0.f), nullptr) << "nothing is left to win";
}

// The text for 1007 holds the placeholder twice, and both must become the goal. Skins that are
// bought or won in the minigame have no hint.
TEST_F(SkinTextsTest, HintsReplaceEveryPlaceholderWithTheGoal) {
    EXPECT_EQ(Skin(1007, Availability::Special).Hint(), "Collect 20000 coins (20000 in all)");
    EXPECT_EQ(Skin(1001, Availability::Special).Hint(), "Play 1 day in a row");
    EXPECT_EQ(Skin(1008, Availability::Special).Hint(), "info.special.share")
        << "a missing text shows its key";
    EXPECT_EQ(Skin(2001, Availability::PayCurrency).Hint(), "");
    EXPECT_EQ(Skin(2002, Availability::PayCurrency).Hint(), "");
    EXPECT_EQ(Skin(5, Availability::MiniGame).Hint(), "");
}

TEST_F(SkinTextsTest, RarityTexts) {
    EXPECT_EQ(Skin(5, Availability::MiniGame, Rarity::Common).LocalizedRarity(), "");
    EXPECT_EQ(Skin(5, Availability::MiniGame, Rarity::Rare).LocalizedRarity(), "Rare");
    EXPECT_EQ(Skin(5, Availability::MiniGame, Rarity::Legendary).LocalizedRarity(), "Legendary");
    EXPECT_EQ(Skin(5, Availability::MiniGame, Rarity::Special).LocalizedRarity(), "Special");
    // A value outside the enum is shown as Special instead of failing.
    EXPECT_EQ(Skin(5, Availability::MiniGame, static_cast<Rarity>(7)).LocalizedRarity(), "Special");
}

// With nothing left to win, the draw falls back to the first catalogue entry, even though the
// player has it already. Only an empty catalogue gives null, so callers must expect that case.
TEST(RandomSkinTest, AnEmptyPoolGivesTheFirstSkinOfTheCatalogue) {
    std::vector<SkinSetting> catalogue = {Skin(1, Availability::Pay),
                                          Skin(3, Availability::MiniGame),
                                          Skin(4, Availability::MiniGame)};
    UserData user;
    user.m_skins = {1, 3, 4};
    for (int i = 0; i < 20; ++i) {
        const SkinSetting* prize = RandomSkin::GetRandom(catalogue, user, true, true);
        ASSERT_NE(prize, nullptr);
        EXPECT_EQ(prize->m_id, 1) << "every minigame skin is owned";
    }
    std::vector<SkinSetting> none;
    EXPECT_EQ(RandomSkin::GetRandom(none, user, false, false), nullptr);
}

TEST(RandomSkinTest, AFreshPlayerDrawsOnlySkinsHeOwns) {
    std::vector<SkinSetting> catalogue = {Skin(3, Availability::MiniGame),
                                          Skin(1, Availability::Pay), Skin(2, Availability::Pay),
                                          Skin(17, Availability::PayCurrency)};
    UserData fresh;
    // A fixed seed makes the 400 draws the same on every run. Skins 1 and 2 weigh the same, so
    // about 200 draws each are expected, and the bound of 100 is far below that.
    Engine::Random::InitState(7);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 400; ++i) {
        int id = RandomSkin::GetRandom(catalogue, fresh, false, false)->m_id;
        // A failed ASSERT leaves the test, so seen, which is indexed by id, is never written out
        // of its bounds.
        ASSERT_TRUE(id == 1 || id == 2) << id;
        ++seen[id];
    }
    EXPECT_GT(seen[1], 100);
    EXPECT_GT(seen[2], 100);
}
