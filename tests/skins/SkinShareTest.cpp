// Sharing a skin from the collection: its share card is rendered with the skin, the share sheet
// gets the picture once written with the skin's text, and only a share that went through counts.
#include <SDL.h>

#include <fstream>

#include "core/SkinSetting.h"
#include "platform/data/Instantiate.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/ShareSheet.h"
#include "presentation/ScreenshotSystem.h"
#include "presentation/ShareComposition.h"
#include "skins/SkinSettingDisplay.h"
#include "support/ScreensFixture.h"

namespace ScreensTest {
namespace {

namespace fs = std::filesystem;

// Taps the share button on the collection screen and follows the result: a picture in the output
// folder, the skin's text on the clipboard and a ShareSkinEvent, which the listener counts. The
// fixture redirects the output folder and creates the services and the listener before the screen,
// so all are ready for the first tap. The second test makes saving fail and expects no event.
class SkinShares : public Engine::Component {
public:
    int shares = 0;
    void Awake() override { NotificationSystem::Subscribe(this); }
    void HandleEvent(const ShareSkinEvent&) { ++shares; }
};

class SkinShareTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Engine::Application::SetPersistentDataPath(folder.string());
        Engine::DesktopShareSheet::SetFolderOverride((folder / "out").string());
        // This count is kept outside the fixture and would otherwise carry over from an earlier
        // test.
        Engine::ShareSheet::ResetCount();
        GameObject::Create("Game")->AddComponent<Game>();
        Engine::Instantiate("UISystem");
        GameObject::Create("ScreenshotSystem")->AddComponent<ScreenshotSystem>();
        listener = GameObject::Create("Listener")->AddComponent<SkinShares>();
        Engine::Instantiate("CollectionScreen");
        Frames(3);
    }
    void TearDown() override {
        Engine::DesktopShareSheet::SetFolderOverride("");
        Fixture::TearDown();
    }
    int Pictures() const {
        int n = 0;
        std::error_code ec;
        // With the error code, a folder that does not exist yet gives an empty range instead of
        // throwing, so the count is 0.
        for (const auto& entry : fs::directory_iterator(folder / "out", ec))
            n += entry.path().extension() == ".png";
        return n;
    }
    SkinShares* listener = nullptr;
};

TEST_F(SkinShareTest, TheCardsShareButtonSharesThePictureOfTheSkinWithItsName) {
    GameObject* button = Find("CollectionScreen/Safe/Window/Display/Share");
    ASSERT_NE(button, nullptr);
    auto* display =
        Find("CollectionScreen/Safe/Window/Display")->GetComponent<SkinSettingDisplay>();
    ASSERT_NE(display->Setting(), nullptr);
    Tap(button);
    Frames(2);
    EXPECT_EQ(Pictures(), 1);
    EXPECT_EQ(listener->shares, 1);
    EXPECT_EQ(Engine::FindObjectOfType<ShareComposition>(true), nullptr)
        << "no copy of the card is left";
    // SDL hands over a string that the caller must release with SDL_free, so it is compared as a
    // copy and freed afterwards.
    char* clipboard = SDL_GetClipboardText();
    EXPECT_EQ(std::string(clipboard),
              ScreenshotSystem::ShareText("share.skin", display->Setting()->m_name));
    SDL_free(clipboard);
    Tap(button);
    Frames(2);
    EXPECT_EQ(listener->shares, 2) << "every skin share counts";
}

TEST_F(SkinShareTest, ASkinShareThatCannotBeSavedCountsNothing) {
    // A folder cannot be created below a plain file, so saving fails without relying on access
    // rights. The temporary stream closes at the end of this line, before the tap.
    std::ofstream(folder / "blocker") << "a file where the folder should be";
    Engine::DesktopShareSheet::SetFolderOverride((folder / "blocker" / "out").string());
    Tap(Find("CollectionScreen/Safe/Window/Display/Share"));
    Frames(2);
    EXPECT_EQ(listener->shares, 0);
    EXPECT_EQ(Game::User().m_shareCount, 0);
    // The copy of the card has to go after a failed share as well.
    EXPECT_EQ(Engine::FindObjectOfType<ShareComposition>(true), nullptr);
}

} // namespace
} // namespace ScreensTest
