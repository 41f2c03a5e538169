// The desktop share sheet: which folder pictures go to, a unique name per share, the text on the
// clipboard, the "Saved to ..." line, and a folder that cannot be written.
#include <SDL.h>
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/render/Graphics.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/ScreenMessage.h"

namespace {

namespace fs = std::filesystem;
using Engine::DesktopShareSheet;

// Sets or clears an environment variable for the life of the object.
class EnvVar {
public:
    // The old value is copied into a string before the variable changes, because the pointer from
    // getenv may not survive setenv. The name is kept as a bare pointer, so it must outlive the
    // object, as a string literal does.
    EnvVar(const char* p_name, const char* p_value) : _name(p_name) {
        if (const char* old = std::getenv(p_name))
            _old = old, _had = true;
        if (p_value)
            ::setenv(p_name, p_value, 1);
        else
            ::unsetenv(p_name);
    }
    ~EnvVar() {
        if (_had)
            ::setenv(_name, _old.c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    const char* _name;
    std::string _old;
    // Tells a variable that was set to an empty string from one that was not set at all; the
    // destructor restores the first and unsets the second.
    bool _had = false;
};

class ShareSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "data");
        Engine::Application::SetPersistentDataPath((root / "data").string());
        picture = (root / "data" / "screenshot.png").string();
        // The hex escape ends at 89 because P is not a hex digit, so the file starts with that one
        // byte followed by PNG.
        std::ofstream(picture, std::ios::binary) << "\x89PNG not really, but bytes to copy";
        DesktopShareSheet::SetFolderOverride("");
        // The flag is global and one test switches it both ways, so its value is remembered here
        // for TearDown to put back.
        headless = Engine::Application::isHeadless;
    }
    void TearDown() override {
        DesktopShareSheet::SetFolderOverride("");
        Engine::Application::isHeadless = headless;
    }
    static std::string Read(const fs::path& p_path) {
        std::ifstream in(p_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TestSupport::TempFolder root{"share"};
    std::string picture;
    bool headless = false;
};

TEST_F(ShareSheetTest, TheFolderIsTheOverrideElseThePicturesFolderElseTheDataFolderWhenHeadless) {
    const std::string home = (root / "home").string();
    fs::create_directories(root / "home" / ".config");
    EnvVar homeVar("HOME", home.c_str());
    // With this cleared, the lookup has to fall back to .config under the made-up home, where the
    // test writes its user-dirs.dirs.
    EnvVar config("XDG_CONFIG_HOME", nullptr);
    EnvVar pictures("XDG_PICTURES_DIR", nullptr);

    Engine::Application::isHeadless = false;
    EXPECT_EQ(DesktopShareSheet::Folder(), home + "/Pictures/Tavvik") << "no pictures folder defined";
    std::ofstream(root / "home" / ".config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // The entry for the desktop is passed over and $HOME inside the quotes is expanded to the home
    // set above.
    EXPECT_EQ(DesktopShareSheet::Folder(), home + "/Bilder/Tavvik");
    {
        // The variable wins over the file for as long as this object lives; the end of the block
        // unsets it again.
        EnvVar set("XDG_PICTURES_DIR", "/srv/pictures");
        EXPECT_EQ(DesktopShareSheet::Folder(), "/srv/pictures/Tavvik");
    }
    DesktopShareSheet::SetFolderOverride((root / "chosen").string());
    EXPECT_EQ(DesktopShareSheet::Folder(), (root / "chosen").string());

    Engine::Application::isHeadless = true;
    EXPECT_EQ(DesktopShareSheet::Folder(), (root / "chosen").string()) << "--share-dir wins headless too";
    // An empty override counts as none, which lets the headless rule decide.
    DesktopShareSheet::SetFolderOverride("");
    EXPECT_EQ(DesktopShareSheet::Folder(), (root / "data" / "shares").string())
        << "a headless run never writes into the home folder";
}

TEST_F(ShareSheetTest, EachShareIsACopyUnderItsOwnNameWithTheTextOnTheClipboardAndAMessage) {
    // SDL's clipboard needs its video subsystem, so graphics come up before anything is shared.
    ASSERT_TRUE(Engine::Graphics::Init(true, 108, 192));
    Engine::Runtime runtime;
    DesktopShareSheet::SetFolderOverride((root / "out").string());
    DesktopShareSheet sheet;
    Engine::ShareResult first = sheet.Share("I flew to 42 points!", picture);
    // The same picture again straight away, most likely within the same second, so a name built
    // from the time in seconds alone would collide.
    Engine::ShareResult second = sheet.Share("I flew to 43 points!", picture);
    ASSERT_TRUE(first.shared) << first.error;
    ASSERT_TRUE(second.shared) << second.error;
    EXPECT_NE(first.where, second.where);
    for (const std::string& where : {first.where, second.where}) {
        EXPECT_EQ(fs::path(where).parent_path(), root / "out");
        EXPECT_EQ(fs::path(where).extension(), ".png");
        EXPECT_EQ(Read(where), Read(picture));
    }
    // A picture adds 1 and any other file adds 100, so a total of 2 means two pictures and nothing
    // else; one picture and one stray file would give 101.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(root / "out"))
        files += entry.path().extension() == ".png" ? 1 : 100; // no ".part" left behind
    EXPECT_EQ(files, 2);
    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ(clipboard, "I flew to 43 points!");
    // SDL hands over a copy of the text that the caller has to free with SDL_free.
    SDL_free(clipboard);
    EXPECT_EQ(Engine::ScreenMessage::Showing(), "Saved to " + second.where);
    // Enough frames of a sixtieth of a second to cover the whole showing time, plus two for what
    // the cast cuts off and for rounding in the summed frame times.
    runtime.Frames(static_cast<int>(Engine::ScreenMessage::ShowSeconds * 60) + 2, 1.f / 60.f);
    EXPECT_EQ(Engine::ScreenMessage::Showing(), "") << "the message goes after a few seconds";
    // The runtime object lives until the end of the test, so it is emptied here while graphics are
    // still up.
    runtime.Clear();
    Engine::Graphics::Shutdown();
}

TEST_F(ShareSheetTest, AFolderThatCannotBeWrittenOrAMissingPictureSharesNothing) {
    // A plain file in the path stops the folder from being made whoever runs the test, whereas
    // taking away write permission would not stop root.
    std::ofstream(root / "blocker") << "a file where the folder should be";
    DesktopShareSheet sheet;
    struct Case {
        std::string folder, picture, why;
    } cases[] = {
        {(root / "blocker" / "shares").string(), picture, "the folder cannot be made"},
        {(root / "out").string(), (root / "data" / "gone.png").string(), "there is no picture"},
    };
    for (const Case& c : cases) {
        DesktopShareSheet::SetFolderOverride(c.folder);
        // One capture per case, so each failure must log exactly one error of its own.
        Engine::LogCapture log;
        Engine::ShareResult result = sheet.Share("text", c.picture);
        EXPECT_FALSE(result.shared) << c.why;
        EXPECT_FALSE(result.error.empty()) << c.why;
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1) << c.why;
    }
    // Also holds when the out folder was never made, since exists is false for a path whose parent
    // is missing.
    EXPECT_FALSE(fs::exists(root / "out" / "gone.png"));
}

} // namespace
