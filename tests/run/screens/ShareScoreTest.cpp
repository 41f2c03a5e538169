// Sharing the score from the game-over screen of the loaded game scene: the share button renders
// the share picture and hands it to the share sheet once written; the first share of a screen is
// announced; a picture that cannot be written or saved shares and counts nothing.
#include "support/ScreensFixture.h"

#include <SDL.h>

#include <fstream>

#include "platform/render/Camera.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/ShareSheet.h"
#include "presentation/ScreenshotController.h"
#include "presentation/ScreenshotSystem.h"
#include "presentation/ShareComposition.h"
#include "run/GameOver.h"
#include "support/PngPicture.h"

namespace ScreensTest {
namespace {

namespace fs = std::filesystem;

// Counts the share announcements. It subscribes on waking, so it has to be in the scene before the
// first share to hear it.
class ShareListener : public Engine::Component {
public:
    int shares = 0;
    void Awake() override { NotificationSystem::Subscribe(this); }
    void HandleEvent(const ShareScoreEvent&) { ++shares; }
};

class ShareScoreTest : public Fixture {
protected:
    // The base set-up runs first because the paths below are built from its folder. Shared
    // pictures go into "out", apart from the written picture, so counting the files there counts
    // shares. The share count is static and would carry over from the test before.
    void SetUp() override {
        Fixture::SetUp();
        Engine::Application::SetPersistentDataPath(folder.string());
        Engine::DesktopShareSheet::SetFolderOverride((folder / "out").string());
        Engine::ShareSheet::ResetCount();
    }
    void TearDown() override {
        Engine::DesktopShareSheet::SetFolderOverride("");
        Fixture::TearDown();
    }
    // The game scene played to its game-over screen: one tap launches, the flock falls.
    void PlayToGameOver() {
        runtime.LoadSceneImmediate("SceneGame");
        Frames(2);
        // Created after the scene is loaded, so that the load cannot sweep it away, and before the
        // run ends, so that it hears the first share.
        listener.Reset(GameObject::Create("Listener")->AddComponent<ShareListener>());
        // The tap is set 0.3 seconds ahead of the current unscaled time, and RunUntil below plays
        // the frames that reach it.
        Script(std::to_string(Engine::Time::unscaledTime + 0.3) + " tap 540 1250\n");
        ASSERT_TRUE(
            RunUntil([] { return Engine::FindObjectOfType<GameOver>(true) != nullptr; }, 15.f));
        // Gives the screen time to come in before a test taps its button.
        Seconds(1.5f);
    }
    // Passing an error code makes a missing folder an empty listing instead of an exception, so
    // the answer is 0 when nothing has been shared. Each match adds a true, which counts as 1.
    int PicturesIn(const fs::path& p_folder) const {
        int n = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(p_folder, ec))
            n += entry.path().extension() == ".png";
        return n;
    }
    // Reads the raw bytes, with no newline translation, so two pictures can be compared exactly. A
    // file that cannot be opened reads as an empty string.
    static std::string Read(const fs::path& p_path) {
        std::ifstream in(p_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool CompositionAlive() const {
        return Engine::FindObjectOfType<ShareComposition>(true) != nullptr;
    }

    Engine::Ref<ShareListener> listener;
};

TEST_F(ShareScoreTest, TheShareButtonSharesThePictureOnceWrittenAndAnnouncesTheFirstShareOnly) {
    PlayToGameOver();
    GameObject* button = Find("GameOver/Safe/Menu/ShareButton");
    ASSERT_NE(button, nullptr);
    auto* controller = Engine::FindObjectOfType<ScreenshotController>(true);
    ASSERT_NE(controller, nullptr);
    Tap(button);
    // Rendering, writing and sharing are spread over frames, so time must pass before the folder
    // is counted.
    Seconds(1.5f);
    // Stops the test if nothing was shared: the loop below lists the folder without an error code
    // and would throw if it were missing.
    ASSERT_EQ(PicturesIn(folder / "out"), 1);
    for (const auto& entry : fs::directory_iterator(folder / "out"))
        EXPECT_EQ(Read(entry.path()), Read(ScreenshotSystem::FilePath()))
            << "the picture just written";
    EXPECT_EQ(listener->shares, 1);
    EXPECT_TRUE(controller->gameObject()->activeSelf()) << "the preview card came up";
    EXPECT_FALSE(CompositionAlive()) << "the composition went with its picture";
    Engine::Camera* main = Engine::Camera::main();
    ASSERT_NE(main, nullptr);
    // A camera without a target texture draws to the screen; one still holding the share texture
    // would leave the game's picture frozen.
    EXPECT_EQ(main->targetTexture, nullptr) << "the run's camera draws on the screen again";

    Tap(button);
    Seconds(1.5f);
    EXPECT_EQ(PicturesIn(folder / "out"), 2) << "a second share is a second picture";
    // The event and the count differ on purpose: two shares raise SharesMade to 2, while the
    // listener stays at 1.
    EXPECT_EQ(listener->shares, 1) << "but only the first is announced";
    EXPECT_EQ(Engine::ShareSheet::SharesMade(), 2);
    char* clipboard = SDL_GetClipboardText();
    // The text copied along with the picture names the score; a score of 3 has to appear as "3
    // points".
    EXPECT_NE(std::string(clipboard).find(std::to_string(GameController::Score()) + " points"),
              std::string::npos)
        << clipboard;
    // SDL hands the clipboard text over to the caller, who frees it with SDL_free, and only after
    // its last use above.
    SDL_free(clipboard);
    TestSupport::PngPicture png(ScreenshotSystem::FilePath());
    ASSERT_TRUE(png);
    // The picture is square, so both sides are held against the same length.
    EXPECT_EQ(png.width(), ScreenshotSystem::Side());
    EXPECT_EQ(png.height(), ScreenshotSystem::Side());
}

TEST_F(ShareScoreTest, APictureThatCannotBeWrittenOrSavedSharesAndCountsNothing) {
    PlayToGameOver();
    GameObject* button = Find("GameOver/Safe/Menu/ShareButton");
    ASSERT_NE(button, nullptr);
    // An earlier run's picture is there, and the new one cannot be written beside it.
    std::ofstream(ScreenshotSystem::FilePath()) << "an earlier run's picture";
    // A folder now stands under the name the writer needs for its temporary file. The subfolder
    // keeps it from being empty, so a plain remove cannot clear it out of the way.
    fs::create_directories(Engine::AtomicFile::TemporaryName(ScreenshotSystem::FilePath()) +
                           "/in-the-way");
    {
        // The capture lives only for this block, so it holds the messages of this one failed
        // write.
        Engine::LogCapture log;
        Tap(button);
        Seconds(1.5f);
        EXPECT_TRUE(log.Contains("share picture could not be written"));
    }
    EXPECT_EQ(PicturesIn(folder / "out"), 0) << "the earlier picture is never shared instead";
    EXPECT_EQ(listener->shares, 0);
    // The failed path has to clean up like the successful one: no composition left behind and the
    // camera back on the screen.
    EXPECT_FALSE(CompositionAlive());
    EXPECT_EQ(Engine::Camera::main()->targetTexture, nullptr);

    // The picture is written, but the share folder cannot be: nothing counts either.
    fs::remove_all(Engine::AtomicFile::TemporaryName(ScreenshotSystem::FilePath()));
    // A regular file cannot hold a subfolder, so "blocker/out" can never be created and the share
    // itself fails after the picture is written.
    std::ofstream(folder / "blocker") << "a file where the folder should be";
    Engine::DesktopShareSheet::SetFolderOverride((folder / "blocker" / "out").string());
    Tap(button);
    Seconds(1.5f);
    EXPECT_EQ(listener->shares, 0);
    // The count was last reset in SetUp, so zero here covers both failed attempts.
    EXPECT_EQ(Engine::ShareSheet::SharesMade(), 0);
    EXPECT_EQ(Game::User().m_shareCount, 0);
}

} // namespace
} // namespace ScreensTest
