// The video bridge and the desktop's video screen: a video only on request, its result on a later
// frame naming the sender that asked, a skip when closed early, a finished video when collected at
// the end, one video at a time, and what --videos none and fail report. Set
// TAVVIK_KEEP_SCREENSHOTS=DIR to keep the pictures of the screen.
#include <filesystem>
#include <memory>

#include "core/GameData.h"
#include "core/LanguageManager.h"
#include "platform/runtime/Log.h"
#include "platform/services/DesktopVideoAds.h"
#include "platform/services/VideoScreen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "rewards/AdSystem.h"
#include "support/PngPicture.h"
#include "support/ScreensFixture.h"

namespace ScreensTest {
namespace {

// Hears the video events with the frame they came in.
class VideoListener : public Engine::Component {
public:
    // The sender is kept as a bare address to compare with, since its object may be gone by the
    // time a test reads the result.
    struct Result {
        bool complete;
        const Engine::Object* sender;
        // The frame of delivery, which a test compares with the frame of the call that ended the
        // video.
        long frame;
    };
    int displays = 0;
    std::vector<Result> results;
    void Awake() override { NotificationSystem::Subscribe(this); }
    void HandleEvent(const VideoAdDisplayEvent&) { ++displays; }
    void HandleEvent(const VideoAdCompleteEvent& p_event) {
        results.push_back({p_event.m_complete, p_event.m_sender, Engine::Time::frameCount});
    }
};

// Every test starts with a Ready service, a live AdSystem and a listener already subscribed, so
// events from the very first request are counted.
class AdSystemTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The service goes in before AdSystem exists, so the game id the first test reads comes
        // from the game data and not from the "test" id in Use.
        Use(Engine::DesktopVideoAds::Mode::Ready);
        GameObject::Create("Game")->AddComponent<Game>();
        GameObject::Create("AdSystem")->AddComponent<AdSystem>();
        listener = GameObject::Create("Listener")->AddComponent<VideoListener>();
        sender = GameObject::Create("Screen")->AddComponent<Engine::Component>();
        Frames(1);
    }
    void TearDown() override {
        Fixture::TearDown();
        Engine::VideoAdService::Install(nullptr);
        // The reel test ends in French, and without this the language would carry over into the
        // next test.
        LanguageManager::Reset();
    }
    // Swaps the video service, also in the middle of a test. A live AdSystem has already been set
    // up with the earlier service, so the new one is initialized here by hand.
    void Use(Engine::DesktopVideoAds::Mode p_mode) {
        auto service = std::make_unique<Engine::DesktopVideoAds>(p_mode);
        // The address is taken before the move, which leaves the unique_ptr empty. It has to
        // follow each swap, or Screen would ask a service that is no longer installed.
        desktop = service.get();
        Engine::VideoAdService::Install(std::move(service));
        if (AdSystem::Instance())
            desktop->Initialize("test");
    }
    // Null before a request and again after the result, so it is asked anew each time rather than
    // stored.
    Engine::VideoScreen* Screen() const { return desktop->screen(); }
    // The screen's buttons, shown or not.
    GameObject* Button(const std::string& p_name) const {
        Engine::VideoScreen* screen = Screen();
        if (!screen)
            return nullptr;
        // Any name other than "Close" gives the collect button, so a misspelt name does not fail
        // here.
        return p_name == "Close" ? screen->m_closeButton.Get() : screen->m_collectButton.Get();
    }
    // The frame as drawn, kept in TAVVIK_KEEP_SCREENSHOTS when set; the share of its pixels
    // near p_colour in the reference rectangle (1080 x 1920 from the top left).
    float Shoot(const std::string& p_name, SDL_Color p_colour, float p_x0, float p_y0, float p_x1,
                float p_y1) {
        // Layout is brought up to date first, so the picture does not show texts or buttons from
        // before the last change.
        Engine::Canvas::ForceUpdateCanvases();
        Engine::Graphics::RenderFrame();
        const std::filesystem::path path = folder / p_name;
        EXPECT_TRUE(Engine::Graphics::SaveScreenshot(path.string()));
        if (const char* keep = std::getenv("TAVVIK_KEEP_SCREENSHOTS")) {
            std::filesystem::create_directories(keep);
            // Overwriting matters on a second run into the same folder, where copy_file would
            // otherwise throw on the existing picture.
            std::filesystem::copy_file(path, std::filesystem::path(keep) / p_name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        TestSupport::PngPicture picture(path.string());
        // An unreadable picture counts as no match, which fails the callers' check for more than
        // 0.3.
        if (!picture)
            return 0.f;
        int hits = 0, all = 0;
        // Scales the reference rectangle to the real picture: at 540 x 960 both factors are 0.5,
        // so reference rows 300 to 700 become rows 150 to 349.
        const float sx = float(picture.width()) / 1080.f, sy = float(picture.height()) / 1920.f;
        for (int y = int(p_y0 * sy); y < int(p_y1 * sy); ++y)
            for (int x = int(p_x0 * sx); x < int(p_x1 * sx); ++x) {
                const auto* c = picture.Bytes(x, y);
                ++all;
                // Adds 1 only when all three channels are within 24 of the wanted colour. For a
                // red of 0x3D, which is 61, the values 37 to 85 pass.
                hits += std::abs(c[0] - p_colour.r) <= 24 && std::abs(c[1] - p_colour.g) <= 24 &&
                        std::abs(c[2] - p_colour.b) <= 24;
            }
        // A rectangle that covers no pixels gives 0 instead of a division by zero.
        return all ? float(hits) / float(all) : 0.f;
    }

    // Borrowed: the installed service is owned by VideoAdService.
    Engine::DesktopVideoAds* desktop = nullptr;
    VideoListener* listener = nullptr;
    // A plain component is enough, because only its identity is checked in the results.
    Engine::Component* sender = nullptr;
};

TEST_F(AdSystemTest, AVideoCollectedAtTheEndIsFinishedForItsSenderOnALaterFrame) {
    EXPECT_EQ(desktop->gameId(), Game::Data().m_adsAndroid);
    ASSERT_TRUE(AdSystem::IsReadyAdVideo());
    EXPECT_EQ(Screen(), nullptr) << "nothing shows unasked";
    AdSystem::DisplayAdVideo(sender);
    EXPECT_TRUE(AdSystem::IsWatching());
    // The display event comes inside the request itself, before any frame has run, unlike the
    // result.
    EXPECT_EQ(listener->displays, 1);
    ASSERT_NE(Screen(), nullptr);
    Frames(2);
    EXPECT_TRUE(Button("Close")->activeInHierarchy()) << "the close button is there at once";
    EXPECT_FALSE(Button("Collect")->activeInHierarchy());
    // Collect cannot be pressed before the end: a tap on its place changes nothing.
    Screen()->Collect();
    // The two waits stand on either side of an end near five seconds: no result and no collect
    // button before it, the button shortly after.
    Seconds(4.9f);
    EXPECT_TRUE(listener->results.empty());
    Seconds(0.3f);
    ASSERT_TRUE(Button("Collect")->activeInHierarchy()) << "collect comes at the end";
    EXPECT_FALSE(Button("Close")->activeInHierarchy());
    // Capturing starts just before the tap, so the count of one message covers the collecting
    // alone.
    Engine::LogCapture log;
    Tap(Button("Collect"));
    // No extra frame is asked for, as Tap has already run past the one that delivers the result.
    // The assert also guards the index below.
    ASSERT_EQ(listener->results.size(), 1u);
    EXPECT_TRUE(listener->results[0].complete);
    EXPECT_EQ(listener->results[0].sender, sender);
    EXPECT_FALSE(AdSystem::IsWatching());
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Message), 1);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0].text, "The ad was successfully shown.");
}

TEST_F(AdSystemTest, ClosingEarlyIsASkipAndTheResultNeverArrivesInsideTheCall) {
    AdSystem::DisplayAdVideo(sender);
    Frames(30);
    Engine::LogCapture log;
    const long before = Engine::Time::frameCount;
    // Close is called directly, because a tap runs frames of its own and would hide the gap
    // between closing and the result.
    Screen()->Close();
    EXPECT_TRUE(listener->results.empty()) << "a result waits for a later frame";
    // The request stays open until its result is delivered, not just until the screen is closed.
    EXPECT_TRUE(AdSystem::IsWatching());
    Frames(1);
    ASSERT_EQ(listener->results.size(), 1u);
    EXPECT_GT(listener->results[0].frame, before);
    EXPECT_FALSE(listener->results[0].complete);
    EXPECT_FALSE(AdSystem::IsWatching());
    // With at(0) a missing log line throws and fails the test, where an index would read past the
    // end.
    EXPECT_EQ(log.lines.at(0).text, "The ad was skipped before reaching the end.");
    // The next video is ready again.
    EXPECT_TRUE(AdSystem::IsReadyAdVideo());
}

TEST_F(AdSystemTest, TheScreenTakesEveryTapAndItsCloseButtonIsTappable) {
    AdSystem::DisplayAdVideo(sender);
    Frames(2);
    // A tap on the middle of the screen lands on the video, not on what lies behind it.
    EXPECT_EQ(Engine::EventSystem::RaycastTarget(
                  {Engine::Screen::width() * 0.5f, Engine::Screen::height() * 0.5f}),
              Find("VideoScreen/Backdrop"));
    Tap(Button("Close"));
    Frames(1);
    ASSERT_EQ(listener->results.size(), 1u);
    EXPECT_FALSE(listener->results[0].complete);
}

TEST_F(AdSystemTest, ASecondRequestWhileWatchingIsIgnored) {
    auto* other = GameObject::Create("Other")->AddComponent<Engine::Component>();
    AdSystem::DisplayAdVideo(sender);
    AdSystem::DisplayAdVideo(other);
    Frames(1);
    // Asked once in the same frame as the first request and once a frame later, so both moments
    // are covered.
    AdSystem::DisplayAdVideo(other);
    EXPECT_EQ(listener->displays, 1);
    EXPECT_EQ(Engine::FindObjectsOfType<Engine::VideoScreen>().size(), 1u);
    Seconds(5.2f);
    Tap(Button("Collect"));
    ASSERT_EQ(listener->results.size(), 1u);
    EXPECT_EQ(listener->results[0].sender, sender);
}

TEST_F(AdSystemTest, ASenderDestroyedBeforeTheResultIsNamedAsNobody) {
    AdSystem::DisplayAdVideo(sender);
    // From here on the fixture's sender points to a destroyed object, so the result is compared
    // with nullptr and the pointer is not used again.
    Engine::Destroy(sender->gameObject());
    Frames(1);
    Seconds(5.2f);
    Tap(Button("Collect"));
    ASSERT_EQ(listener->results.size(), 1u);
    EXPECT_TRUE(listener->results[0].complete);
    EXPECT_EQ(listener->results[0].sender, nullptr);
}

TEST_F(AdSystemTest, WithoutVideosNothingIsShownAndAFailingServiceReportsAFailure) {
    Use(Engine::DesktopVideoAds::Mode::None);
    EXPECT_FALSE(AdSystem::IsReadyAdVideo());
    // With no video ready the request is dropped altogether: no display event and no result, so a
    // sender must not wait for one.
    AdSystem::DisplayAdVideo(sender);
    Frames(3);
    EXPECT_EQ(listener->displays, 0);
    EXPECT_TRUE(listener->results.empty());
    EXPECT_FALSE(AdSystem::IsWatching());

    Use(Engine::DesktopVideoAds::Mode::Fail);
    // A failing service still says it is ready, so the failure shows only after a request, and the
    // display event is sent all the same.
    EXPECT_TRUE(AdSystem::IsReadyAdVideo());
    Engine::LogCapture log;
    AdSystem::DisplayAdVideo(sender);
    EXPECT_EQ(listener->displays, 1);
    EXPECT_TRUE(listener->results.empty());
    Frames(1);
    ASSERT_EQ(listener->results.size(), 1u);
    // A failure reaches the listener just like a skip, as not complete. Only the error in the log
    // tells the two apart.
    EXPECT_FALSE(listener->results[0].complete);
    EXPECT_EQ(listener->results[0].sender, sender);
    EXPECT_FALSE(AdSystem::IsWatching());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    EXPECT_EQ(log.lines.at(0).text, "The ad failed to be shown.");
    EXPECT_EQ(Screen(), nullptr);
}

TEST_F(AdSystemTest, TheModesOfTheCommandLine) {
    using Mode = Engine::DesktopVideoAds::Mode;
    EXPECT_EQ(Engine::DesktopVideoAds::ParseMode("ready"), Mode::Ready);
    EXPECT_EQ(Engine::DesktopVideoAds::ParseMode("none"), Mode::None);
    EXPECT_EQ(Engine::DesktopVideoAds::ParseMode("fail"), Mode::Fail);
    // Modes are matched by exact case, and an unknown or empty word gives nullopt rather than a
    // default mode.
    EXPECT_EQ(Engine::DesktopVideoAds::ParseMode("Ready"), std::nullopt);
    EXPECT_EQ(Engine::DesktopVideoAds::ParseMode(""), std::nullopt);
}

TEST_F(AdSystemTest, TheReelIsTheGamesOwnArtInEveryLanguage) {
    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::French}) {
        // The language is set before the request, so the screen is made with its texts already in
        // that language.
        LanguageManager::SetLanguage(language);
        AdSystem::DisplayAdVideo(sender);
        Seconds(1.f);
        const std::string name = language == SystemLanguage::English ? "English" : "French";
        // The reel's sky fills the top of the screen.
        EXPECT_GT(
            Shoot("video-playing-" + name + ".png", {0x3D, 0x8F, 0xE6, 255}, 0, 300, 1080, 700),
            0.3f);
        auto* caption = Find("VideoScreen/Safe/Caption/Text")->GetComponent<Engine::Text>();
        EXPECT_EQ(caption->text, LanguageManager::GetStringForKey("video.watch"));
        // Rules out a missing translation that comes back as the key itself, which the comparison
        // above would let through.
        EXPECT_NE(caption->text, "video.watch");
        // With the second already waited this makes 5.5 s, past the end of the video.
        Seconds(4.5f);
        // The green collect button at the bottom.
        EXPECT_GT(
            Shoot("video-ended-" + name + ".png", {0x4C, 0xD9, 0x64, 255}, 300, 1560, 780, 1700),
            0.3f);
        auto* label = Button("Collect")
                          ->transform()
                          ->Find("Label")
                          ->gameObject()
                          ->GetComponent<Engine::Text>();
        EXPECT_NE(label->text, "video.collect");
        // Collecting ends this video; otherwise the request for the next language would be ignored
        // as a second one.
        Tap(Button("Collect"));
    }
    EXPECT_EQ(listener->results.size(), 2u);
}

} // namespace
} // namespace ScreensTest
