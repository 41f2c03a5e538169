// The hook minigame's rules in its own scene: the fee and the refusal without it, the level of each
// minigame, the catch and the drop, the retry panel with its countdown (standing still while a
// video plays), the free retry of the angler skin, the result and the prize won.
#include <algorithm>

#include "MinigameFixture.h"
#include "core/CryptoSystem.h"
#include "core/SaveFile.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Application.h"
#include "platform/ui/Image.h"
#include "presentation/ButtonDisplay.h"

namespace MinigameTest {
namespace {

// Gives the player each skin that can be won here, so that no prize is left to draw. The refusal
// test needs this to tell a missing prize from a missing fee.
void OwnEveryMinigameSkin() {
    for (const SkinSetting& skin : Game::Data().m_skins)
        if (skin.m_availability == Availability::MiniGame)
            Game::User().m_skins.push_back(skin.m_id);
}

// Below three played, the count itself is the level: {2, 0, 5} and {2, 6, 5} both give 2. From
// three on it is the smallest of the adaptive level, the count and the last level index: {3, 6, 5}
// is held to 3 by the count, {9, 6, 5} to 4 by the table.
TEST(MinigameLevel, FirstTwoMinigamesAreEasyThenTheAdaptiveLevelNeverAboveTheCount) {
    struct Case {
        int count, adaptive, levels, expected;
    } cases[] = {
        {0, 6, 5, 0}, {1, 6, 5, 1}, {2, 0, 5, 2}, {2, 6, 5, 2},
        {3, 6, 5, 3}, {9, 6, 5, 4}, {9, 3, 5, 3}, {4, 2, 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinigameSystem::Level(c.count, c.adaptive, c.levels), c.expected)
            << "count " << c.count << ", adaptive " << c.adaptive;
}

TEST_F(Fixture, EnteringChargesTheFeeCountsTheMinigameAndFillsTheSlotsOfItsLevel) {
    // The shipped table: 2, 3, 4, 5 and 5 swimming birds.
    struct Case {
        int count, adaptive, level;
        size_t birds;
    } cases[] = {{0, 0, 0, 2}, {1, 0, 1, 3}, {2, 6, 2, 4}, {5, 3, 3, 5}, {9, 6, 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        // The level comes from the count as it stands before this entry, which then adds one. With
        // a count of 0 the level is 0 although the count reads 1 afterwards.
        Game::User().m_minigameCount = c.count;
        Game::User().m_minigameDifficulty = c.adaptive;
        // Skip is static and outlives a scene, so it is raised on purpose here to prove that
        // entering clears it.
        MinigameSystem::Skip = true;
        Enter(5000);
        ASSERT_NE(System(), nullptr);
        EXPECT_EQ(Game::User().m_currency, 4500);
        EXPECT_EQ(Game::User().m_minigameCount, c.count + 1);
        EXPECT_EQ(System()->Difficulty(), c.level);
        EXPECT_EQ(Birds().size(), c.birds);
        EXPECT_EQ(System()->m_minigameSkinRoot.size(), c.birds) << "emptied slots go";
        EXPECT_FALSE(MinigameSystem::Skip);
        const SkinSetting* prize = System()->NewSkin();
        ASSERT_NE(prize, nullptr);
        EXPECT_EQ(prize->m_availability, Availability::MiniGame);
        EXPECT_FALSE(prize->IsOwned());
        ASSERT_NE(System()->Prize(), nullptr);
        EXPECT_NE(dynamic_cast<MinigameSkin*>(System()->Prize())->Badge(), nullptr)
            << "the prize wears the new badge";
        EXPECT_TRUE(Engine::Application::keepScreenOn);
        // The birds swim within the view, each at its own speed.
        for (MinigameSkin* bird : Birds()) {
            EXPECT_GE(bird->Speed(), 16.f);
            // This top speed also sets the slack in the position check below: 20 units a second
            // over a sixtieth of a second is a third of a unit past the margin.
            EXPECT_LE(bird->Speed(), 20.f);
            // One frame's swim past the margin at most, before the turn.
            EXPECT_LE(std::fabs(bird->transform()->position().x),
                      bird->HalfExtent() - 1.f + 20.f / 60.f);
        }
        // The start with its level, then the balance (the app root saves on it).
        ASSERT_GE(heard->what.size(), 2u);
        // The order matters, not just the presence: the start is heard before the balance changes.
        EXPECT_EQ(heard->what[0], "Start");
        EXPECT_EQ(heard->levels[0], c.level);
        EXPECT_EQ(heard->what[1], "Currency");
    }
}

TEST_F(Fixture, WithoutTheFeeOrAPrizeNothingIsChargedAndThePlayerGoesBackToTheGame) {
    // One coin below the fee of 500, the closest balance that must be refused.
    Enter(499);
    EXPECT_EQ(System(), nullptr);
    EXPECT_EQ(Game::User().m_currency, 499) << "a direct load never takes what is not there";
    EXPECT_EQ(Game::User().m_minigameCount, 0);
    // The missing system shows at once, but the scene change takes some frames, hence the wait.
    // The balance is read again afterwards, since leaving must not charge either.
    EXPECT_TRUE(RunUntil([] { return Engine::Runtime::Get().sceneName() == "SceneGame"; }, 3.f));
    EXPECT_EQ(Game::User().m_currency, 499);

    // Now the fee is there but nothing is left to win. The refusal must come before the charge and
    // the count, or the player would pay for a minigame without a prize.
    OwnEveryMinigameSkin();
    Enter(5000);
    EXPECT_EQ(System(), nullptr);
    EXPECT_EQ(Game::User().m_currency, 5000);
    EXPECT_EQ(Game::User().m_minigameCount, 0);
}

TEST_F(Fixture, ABirdIsCaughtAtFourUnitsNotBeyondAndTheEarlierBirdWins) {
    Game::User().m_minigameCount = 1;
    Enter(5000);
    std::vector<MinigameSkin*> birds = Birds();
    ASSERT_GE(birds.size(), 2u);
    for (MinigameSkin* bird : birds)
        Park(bird, 0.f);
    auto place = [](MinigameSkin* p_bird, float p_x, float p_y) {
        // At a height of 4 this depth of 3 would make the distance 5, so the catches below succeed
        // only if the distance is taken in x and y alone.
        p_bird->transform()->SetPosition({p_x, p_y, 3.f}); // depth does not count
    };
    // The two points lie 20 apart, far more than twice the reach of 4, so a bird can be in reach
    // of one of them at most.
    const std::vector<Vector3> points{{0.f, 0.f, 0.f}, {0.f, -20.f, 0.f}};
    std::vector<AbsMinigameSkin*> list(birds.begin(), birds.end());
    // Just outside the reach of the first point, while the other bird is 30 away. A null result
    // here also means that the remaining parked birds are out of reach.
    place(birds[0], 0.f, 4.01f);
    place(birds[1], 30.f, 0.f);
    EXPECT_EQ(MinigameHook::FindCatch(list, points), nullptr);
    place(birds[0], 0.f, 4.f);
    EXPECT_EQ(MinigameHook::FindCatch(list, points), birds[0]);
    place(birds[0], 2.4f, 3.2f); // 4.0 on a slant
    EXPECT_EQ(MinigameHook::FindCatch(list, points), birds[0]);
    place(birds[1], 0.f, -19.f); // nearer, but to a later point and later in the list
    EXPECT_EQ(MinigameHook::FindCatch(list, points), birds[0]);
    // The first bird is now 9 from one point and 29 from the other. The second, 1 away from the
    // later point, is caught, which shows that it was in reach before and only lost to the earlier
    // bird.
    place(birds[0], 0.f, 9.f);
    EXPECT_EQ(MinigameHook::FindCatch(list, points), birds[1]);
}

TEST_F(Fixture, TheBaitFallsFasterAndFasterAboutThirteenAndAHalfUnitsInTheFirstSecond) {
    Enter(5000);
    // Without a bird to aim at, the path below the bait is clear and no catch can cut the measured
    // fall short.
    ParkAll();
    Seconds(1.1f);
    // Read after the wait and just before the dive, so that only the fall itself is measured.
    const float start = Worm()->transform()->position().y;
    const float x = Worm()->transform()->position().x;
    System()->TriggerDive();
    EXPECT_TRUE(MinigameSystem::Triggered());
    EXPECT_EQ(Worm()->transform()->parent(), nullptr) << "the bait falls in the world";
    Frames(60);
    const float fallen = start - Worm()->transform()->position().y;
    EXPECT_GT(fallen, 13.5f);
    EXPECT_LT(fallen, 13.8f);
    EXPECT_FLOAT_EQ(Worm()->transform()->position().x, x) << "straight down";
    EXPECT_EQ(heard->Count("Catch"), 0);
}

TEST_F(Fixture, AnOwnedCatchOffersARetryForNineSecondsThenTheResultWithTheLevelLowered) {
    Enter(5000);
    MinigameSkin* bird = Birds()[0];
    // The bird passed in is the one left in the bait's way, which makes the catch certain whatever
    // its random speed and place were.
    ParkAll(bird);
    Tap(Find("Screen/Safe/Menu/HookButton"));
    EXPECT_FALSE(MinigameSystem::Triggered()) << "the hook button waits a second";
    Drop();
    ASSERT_TRUE(RunUntil([&] { return heard->Count("Catch") == 1; }, 2.f));
    EXPECT_EQ(heard->catches[0], bird);
    EXPECT_TRUE(bird->m_catched);
    EXPECT_FALSE(Worm()->activeSelf()) << "the bait is taken";
    // The panel does not open in the frame of the catch but about half a second later, so the next
    // check waits 0.55 seconds.
    EXPECT_FALSE(Shown(System()->m_retry));
    Seconds(0.55f);
    EXPECT_EQ(heard->Count("End"), 1);
    ASSERT_TRUE(Shown(System()->m_retry));
    EXPECT_FALSE(Shown(System()->m_menu));
    // The counter shows the time left rounded up: 9 just after opening, 8 a second later, 1 after
    // 8.8 seconds with a fraction left. The last 0.3 seconds carry it past nine and close the
    // panel.
    EXPECT_EQ(Counter(), "9");
    EXPECT_FALSE(Shown(System()->m_retryFree));
    EXPECT_TRUE(Shown(System()->m_retryButtons));
    EXPECT_TRUE(System()->m_retryButtonDisplay->isEnabled()) << "4 500 coins pay a retry";
    EXPECT_FALSE(System()->m_retryAdButtonDisplay->isEnabled()) << "no video is ready";
    EXPECT_EQ(heard->Count("DisplayAd"), 0);
    // The failure is already counted while the retry is on offer, before the player has chosen.
    EXPECT_EQ(Game::User().m_minigameFailCount, 1);
    Seconds(1.f);
    EXPECT_EQ(Counter(), "8");
    Seconds(7.8f);
    EXPECT_TRUE(Shown(System()->m_retry));
    EXPECT_EQ(Counter(), "1");
    Seconds(0.3f);
    EXPECT_FALSE(Shown(System()->m_retry)) << "the retry is declined after nine seconds";
    ASSERT_NE(System()->Popup(), nullptr);
    EXPECT_EQ(Game::User().m_minigameDifficulty, 2) << "lowered, and kept within 2..6";
    EXPECT_EQ(Game::User().m_currency, 4500);
    EXPECT_FALSE(Engine::Application::keepScreenOn);
}

TEST_F(Fixture, PayingForARetryTakesTheFeeAgainAndASecondOwnedCatchEndsTheMinigame) {
    Game::User().m_minigameCount = 3;
    Game::User().m_minigameDifficulty = 4;
    // Enough for exactly two fees: 1200 less 500 on entry leaves 700, and the paid retry leaves
    // 200.
    Enter(1200);
    std::vector<MinigameSkin*> birds = Birds();
    ParkAll(birds[0]);
    Drop();
    ASSERT_TRUE(RunUntil([&] { return Shown(System()->m_retry); }, 3.f));
    Tap(System()->m_retryButtonDisplay->gameObject());
    EXPECT_EQ(heard->Count("RetryPay"), 1);
    EXPECT_EQ(Game::User().m_currency, 200);
    EXPECT_FALSE(Shown(System()->m_retry));
    EXPECT_TRUE(Shown(System()->m_menu));
    EXPECT_EQ(Birds().size(), birds.size() - 1) << "the caught bird is gone";
    EXPECT_TRUE(Worm()->activeSelf());
    // The list was taken before the retry, so its first entry is the bird that has gone. Only the
    // later entries may still be used.
    ParkAll(birds[1]);
    Drop();
    ASSERT_TRUE(RunUntil([&] { return System()->Popup() != nullptr; }, 3.f));
    EXPECT_FALSE(Shown(System()->m_retry)) << "one retry per minigame";
    // Two owned catches lower the adaptive level from 4 to 3, not to 2: it changes once, with the
    // result, not at each catch.
    EXPECT_EQ(Game::User().m_minigameDifficulty, 3);
}

TEST_F(Fixture, WithNoVideoNoAnglerAndTooFewCoinsAnOwnedCatchGoesStraightToTheResult) {
    Game::User().m_minigameCount = 3;
    Game::User().m_minigameDifficulty = 4;
    // After the fee 200 coins remain, too few for a paid retry. With no video and no angler skin
    // either, all three ways to a retry are closed.
    Enter(700);
    ASSERT_EQ(System()->Difficulty(), 3);
    ParkAll(Birds()[0]);
    Drop();
    ASSERT_TRUE(RunUntil([&] { return System()->Popup() != nullptr; }, 3.f));
    EXPECT_FALSE(Shown(System()->m_retry));
    EXPECT_EQ(Game::User().m_minigameDifficulty, 3);
    // Without an offered retry the failure count stays at 0, although the adaptive level is still
    // lowered.
    EXPECT_EQ(Game::User().m_minigameFailCount, 0);
    EXPECT_EQ(Game::User().m_currency, 200);
}

TEST_F(Fixture, TheAnglerSkinMakesTheRetryFreeAndTheOtherBirdsSwimFourSlower) {
    Game::User().m_skins.push_back(MinigameSystem::FreeRetrySkin);
    // A count of 1 gives level 1 with its three birds: one to catch now, one for the second catch,
    // and two whose speeds can be compared.
    Game::User().m_minigameCount = 1;
    // Exactly the fee is enough to enter, the other side of the limit tested with 499.
    Enter(500);
    ASSERT_EQ(Game::User().m_currency, 0);
    std::vector<MinigameSkin*> birds = Birds();
    ASSERT_EQ(birds.size(), 3u);
    ParkAll(birds[0]);
    // Taken while the bait still hangs on the hook, because the dive detaches it. The retry must
    // bring it back to this same local height.
    const float wormY = Worm()->transform()->localPosition().y;
    Drop();
    ASSERT_TRUE(RunUntil([&] { return Shown(System()->m_retry); }, 3.f))
        << "free with the angler skin, even with no coins and no video";
    EXPECT_TRUE(Shown(System()->m_retryFree));
    EXPECT_FALSE(Shown(System()->m_retryButtons));
    // Fixed speeds replace the random ones, so the results are exact. 16 becomes 12, which shows
    // that the slowdown may go below the usual minimum of 16.
    birds[1]->SetSpeed(16.f);
    birds[2]->SetSpeed(18.5f);
    Tap(System()->m_retryFree.Get());
    EXPECT_EQ(heard->Count("RetryFree"), 1);
    EXPECT_TRUE(MinigameSystem::FreeRetry());
    Frames(1);
    ASSERT_EQ(Birds().size(), 2u);
    EXPECT_FLOAT_EQ(birds[1]->Speed(), 12.f);
    EXPECT_FLOAT_EQ(birds[2]->Speed(), 14.5f);
    EXPECT_EQ(Worm()->transform()->parent(), Hook()->m_hook->transform()) << "baited again";
    EXPECT_FLOAT_EQ(Worm()->transform()->localPosition().y, wormY);
    EXPECT_EQ(Hook()->m_hookSpriteDrawer->sprite, Game::Data().m_spriteMinigameFreeRetry);
    EXPECT_EQ(System()->m_hookIcon->sprite, Game::Data().m_iconMinigameFreeRetry);

    ParkAll(birds[1]);
    Drop();
    ASSERT_TRUE(RunUntil([&] { return System()->Popup() != nullptr; }, 3.f));
    EXPECT_FALSE(Shown(System()->m_retry));
    EXPECT_EQ(Game::User().m_minigameDifficulty, 2);
}

TEST_F(Fixture, TheCountdownStandsStillWhileTheRetryVideoPlays) {
    // Set before entering, so that a video is ready when the panel opens. That enables its button
    // and sends the offer event once.
    Videos(Engine::DesktopVideoAds::Mode::Ready);
    Enter(5000);
    ParkAll(Birds()[0]);
    Drop();
    ASSERT_TRUE(RunUntil([&] { return Shown(System()->m_retry); }, 3.f));
    EXPECT_EQ(heard->Count("DisplayAd"), 1);
    EXPECT_TRUE(System()->m_retryAdButtonDisplay->isEnabled());
    Seconds(2.f);
    Tap(System()->m_retryAdButtonDisplay->gameObject());
    ASSERT_TRUE(AdSystem::IsWatching());
    // About seven of the nine seconds are left here. The four seconds that follow would visibly
    // lower the timer if it ran behind the video.
    const float left = System()->RetryTimer();
    Seconds(4.f);
    EXPECT_FLOAT_EQ(System()->RetryTimer(), left);
    // Closed early: no retry, and the countdown goes on.
    Tap(videos->screen()->m_closeButton.Get());
    Frames(2);
    EXPECT_FALSE(AdSystem::IsWatching());
    EXPECT_TRUE(Shown(System()->m_retry));
    EXPECT_EQ(heard->Count("RetryAd"), 0);
    Seconds(1.f);
    // A little under the full second, to leave room for frame steps, yet enough to prove that the
    // timer runs again.
    EXPECT_LT(System()->RetryTimer(), left - 0.9f);
    // Watched to the end: the retry.
    Tap(System()->m_retryAdButtonDisplay->gameObject());
    ASSERT_TRUE(AdSystem::IsWatching());
    Seconds(10.f);
    EXPECT_TRUE(Shown(System()->m_retry)) << "longer than the countdown, and still there";
    Tap(videos->screen()->m_collectButton.Get());
    Frames(2);
    EXPECT_EQ(heard->Count("WatchAd"), 1);
    EXPECT_EQ(heard->Count("RetryAd"), 1);
    EXPECT_EQ(Game::User().m_adWatchCount, 1);
    EXPECT_FALSE(Shown(System()->m_retry));
    EXPECT_TRUE(Shown(System()->m_menu));
    // Only the entry fee is gone: the video pays for the retry, not the coins.
    EXPECT_EQ(Game::User().m_currency, 4500);
}

TEST_F(Fixture, BaitPastTheBottomLineWinsThePrizeAndTheSaveHoldsIt) {
    Enter(5000);
    // The prize is noted before the drop, so that what is awarded can be compared with what was on
    // show from the start.
    const SkinSetting* prize = System()->NewSkin();
    ParkAll();
    Drop();
    ASSERT_TRUE(RunUntil([&] { return heard->Count("Catch") == 1; }, 3.f));
    EXPECT_EQ(heard->catches[0], nullptr) << "no bird: the prize";
    EXPECT_LT(Worm()->transform()->position().y, MinigameHook::BottomLine);
    ASSERT_TRUE(RunUntil([&] { return System()->Popup() != nullptr; }, 1.f));
    EXPECT_FALSE(Shown(System()->m_retry));
    const UserData& user = Game::User();
    EXPECT_NE(std::find(user.m_skins.begin(), user.m_skins.end(), prize->m_id), user.m_skins.end());
    EXPECT_EQ(user.m_newSkin, prize->m_id);
    // From a level of 0, a win that does not climb leaves 0, and a climb lands on the lower bound
    // of 2. Both are right, since the draw is random.
    EXPECT_TRUE(user.m_minigameDifficulty == 0 || user.m_minigameDifficulty == 2)
        << "a clean win climbs two times in three";
    EXPECT_EQ(heard->Count("NewSkin:" + std::to_string(prize->m_id)), 1);
    EXPECT_EQ(heard->Count("Success"), 1);
    EXPECT_TRUE(user.m_animationSkinUnlocked.empty()) << "won here, owned at once, not queued";
    // A fresh object filled from the file, so these checks prove what was written to disk rather
    // than what is held in memory.
    UserData saved;
    SaveFile::Load(saved, UserData::Path(), CryptoSystem::KeyLocal());
    EXPECT_NE(std::find(saved.m_skins.begin(), saved.m_skins.end(), prize->m_id),
              saved.m_skins.end());
    EXPECT_EQ(saved.m_currency, 4500);
    // The popup's way out leads back to the game.
    GameObject* out = System()->Popup()->transform()->Find("Window/Later")->gameObject();
    Tap(out);
    EXPECT_TRUE(RunUntil([] { return Engine::Runtime::Get().sceneName() == "SceneGame"; }, 3.f));
}

TEST_F(Fixture, ASwimmingBirdTurnsAtTheMarginsAndThePrizeStaysPut) {
    Enter(5000);
    MinigameSkin* bird = Birds()[0];
    const float e = bird->HalfExtent();
    EXPECT_GT(e, 5.f);
    // Placed exactly on the turning line, one unit inside the half extent, and sent outwards, so
    // the very next frame has to turn it.
    bird->transform()->SetPosition({e - 1.f, bird->transform()->position().y, 0.f});
    bird->SetDirection(1.f);
    Frames(1);
    EXPECT_FLOAT_EQ(bird->Direction(), -1.f) << "at the right limit it turns at once";
    EXPECT_FLOAT_EQ(bird->transform()->localScale().x, -1.f);
    const float x = bird->transform()->position().x;
    Frames(6);
    // It keeps swimming inwards after the turn. Turning again on the following frames would leave
    // it trembling at the edge.
    EXPECT_LT(bird->transform()->position().x, x);
    const Vector3 prize = System()->Prize()->transform()->position();
    Seconds(1.f);
    EXPECT_FLOAT_EQ(System()->Prize()->transform()->position().x, prize.x);
}

} // namespace
} // namespace MinigameTest
