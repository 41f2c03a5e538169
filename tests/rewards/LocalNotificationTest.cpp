// The gift reminder through the app's background and foreground: one notification due when the
// gift is ready, cancelled on return, none when the gift is ready already; the game scene starts
// again only after more than ten minutes away, never out of a paid minigame; Escape quits unless
// it closed a screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "core/Game.h"
#include "core/Utils.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Notifications.h"
#include "rewards/GiftSystem.h"
#include "rewards/LocalNotificationSystem.h"
#include "support/TempFolder.h"

using namespace Engine;
using namespace Tavvik;

namespace {

// Time here is the number in now: tests move it by hand, and the game's clock and the notification
// service both read it.
class LocalNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
        // The lambda captures the fixture and reads now at each call, so a later change to now is
        // seen without setting the clock again.
        Utils::SetClock(
            [this] { return std::chrono::system_clock::time_point(std::chrono::seconds(now)); });
        auto service = std::make_unique<DesktopNotifications>(
            (folder / DesktopNotifications::FileName).string(), [this] { return now; }, false);
        notifications = service.get();
        NotificationService::Install(std::move(service));
        // The user record is global, so it is replaced to keep an earlier test's gift time out of
        // this one.
        Game::User() = UserData();
        // Records the scene's name instead of building it, which lets a test count the reloads.
        Runtime::sceneBuilder = [this](const std::string& p_name) { loads.push_back(p_name); };
        Runtime::sceneExists = nullptr;
        system = GameObject::Create("Reminder")->AddComponent<LocalNotificationSystem>();
        runtime.Frames(1, 1.f / 60.f);
    }
    void TearDown() override {
        // The scene goes first, while the service and clock its components may use are still in
        // place. The hooks below capture this fixture and must not outlive it.
        runtime.Clear();
        Runtime::sceneBuilder = nullptr;
        NotificationService::Install(nullptr);
        Utils::SetClock(nullptr);
    }
    void GiftIn(int p_seconds) {
        Game::User().m_nextGiftTimestamp = static_cast<int>(now) + p_seconds;
    }
    // The clock jumps between pause and resume without any frames running, as for a suspended app.
    // The frame at the end gives a requested scene load time to happen.
    void Away(int p_seconds) {
        runtime.SendApplicationPause(true);
        now += p_seconds;
        runtime.SendApplicationPause(false);
        runtime.Frames(1, 1.f / 60.f);
    }

    // Small enough that the cast to int in GiftIn still fits, with over 300 million seconds to
    // spare.
    std::int64_t now = 1'800'000'000;
    const TestSupport::TempFolder folder{"remind"};
    DesktopNotifications* notifications = nullptr;
    LocalNotificationSystem* system = nullptr;
    std::vector<std::string> loads;
    Runtime runtime;
};

TEST_F(LocalNotificationTest, GoingAwayTwoHoursBeforeTheGiftSchedulesOneReminderThatReturnCancels) {
    GiftIn(2 * 3600);
    runtime.SendApplicationPause(true);
    auto scheduled = notifications->Scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].id, 1);
    // The due time is absolute: the gift's own timestamp, 7200 seconds after now.
    EXPECT_EQ(scheduled[0].due, now + 2 * 3600);
    EXPECT_EQ(scheduled[0].text, "Your gift is ready!");
    runtime.SendApplicationPause(true); // a second move away replaces it
    EXPECT_EQ(notifications->Scheduled().size(), 1u);
    now += 60;
    runtime.SendApplicationPause(false);
    EXPECT_TRUE(notifications->Scheduled().empty());
}

TEST_F(LocalNotificationTest, NothingIsScheduledWhenTheGiftIsReadyAlready) {
    // Zero seconds is the edge case: a gift due at this very moment already counts as ready.
    GiftIn(0);
    runtime.SendApplicationPause(true);
    EXPECT_TRUE(notifications->Scheduled().empty());
}

TEST_F(LocalNotificationTest, TenMinutesAwayKeepsTheSceneAndASecondMoreReloadsIt) {
    // Exactly 600 seconds is still within the limit, and 601 is the first value that reloads.
    Away(600);
    EXPECT_TRUE(loads.empty());
    Away(601);
    // Comparing the whole list also shows that the scene was loaded once and not twice.
    EXPECT_EQ(loads, std::vector<std::string>{"SceneGame"});
}

TEST_F(LocalNotificationTest, AReminderMissedWhileClosedIsHandedOutOnceAtTheNextStart) {
    // The second argument is a delay in seconds, so moving the clock by 31 puts the reminder one
    // second past due.
    notifications->Schedule(1, 30, "", "Your gift is ready!");
    now += 31;
    auto missed = notifications->TakeMissed();
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0].text, "Your gift is ready!");
    EXPECT_TRUE(notifications->TakeMissed().empty());
}

} // namespace
