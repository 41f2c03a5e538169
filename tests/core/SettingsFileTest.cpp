// The settings file as the game reads and writes it in the data folder: a round trip, broken
// files and values, keys of a newer game, and the command line's overrides that are never written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Text.h"
#include "support/TempFolder.h"

namespace {

using namespace Tavvik;
using Engine::LogLevel;

// Settings::Current() is shared by the whole process, so tests work in a temporary folder of their
// own and put the defaults back afterwards.
class SettingsFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        SettingsFile::Load(empty.string()); // back to the defaults for the next test
    }
    // Gives the file's bytes unchanged, white space included, or an empty string when the file
    // cannot be opened.
    std::string Read() const {
        std::ifstream in(folder / SettingsFile::FileName);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& p_text) const { folder.Write(SettingsFile::FileName, p_text); }
    // Lists the broken files that were renamed. rfind with position 0 can match only at the start
    // of the name, so it works as a "starts with" test. The paths are collected first, so a caller
    // can delete them without disturbing the directory iteration.
    std::vector<std::filesystem::path> KeptAside() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            if (e.path().filename().string().rfind("settings.json.bad-", 0) == 0)
                out.push_back(e.path());
        return out;
    }

    TestSupport::TempFolder folder{"settings"};
    // Must stay without a settings file, because TearDown loads from it to get the defaults. Write
    // therefore goes to the other folder only.
    TestSupport::TempFolder empty{"settings-none"};
};

TEST_F(SettingsFileTest, NoFileMeansTheDefaultsWithEverySwitchOff) {
    Engine::LogCapture log;
    // A missing file is a normal first start: it has its own result, apart from Broken, and logs
    // no warning.
    EXPECT_EQ(SettingsFile::Load(folder.string()), SettingsFile::LoadResult::NoFile);
    const Settings& s = Settings::Current();
    EXPECT_TRUE(s.analytics);
    EXPECT_EQ(s.leaderboard, "local");
    EXPECT_EQ(s.displayName, "");
    EXPECT_FALSE(s.reducedMotion);
    EXPECT_FALSE(s.colourSafe);
    EXPECT_EQ(s.textSize, 100);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / SettingsFile::FileName)); // nothing written yet
}

TEST_F(SettingsFileTest, AChangeIsWrittenAtOnceAndReadBack) {
    // Change takes no folder, so the load before it decides where the file is written.
    SettingsFile::Load(folder.string());
    SettingsFile::Change([](Settings& p_s) {
        p_s.analytics = false;
        p_s.leaderboard = "redis://board.example:6380/tavvik";
        p_s.displayName = "Zoé";
        p_s.reducedMotion = true;
        p_s.colourSafe = true;
        p_s.textSize = 150;
    });
    const auto json = nlohmann::json::parse(Read());
    EXPECT_EQ(json.at("textSize"), 150);
    EXPECT_EQ(json.at("displayName"), "Zoé");
    // No temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1);

    // Wipes the values in memory, so what is compared below can only have come from the file.
    Settings::Current() = Settings();
    EXPECT_EQ(SettingsFile::Load(folder.string()), SettingsFile::LoadResult::Loaded);
    const Settings& s = Settings::Current();
    EXPECT_FALSE(s.analytics);
    EXPECT_EQ(s.leaderboard, "redis://board.example:6380/tavvik");
    EXPECT_EQ(s.displayName, "Zoé");
    EXPECT_TRUE(s.reducedMotion);
    EXPECT_TRUE(s.colourSafe);
    EXPECT_EQ(s.textSize, 150);
    EXPECT_FLOAT_EQ(Engine::Text::SizeScale(), 1.5f); // the text size is in effect
}

TEST_F(SettingsFileTest, ABrokenFileGivesTheDefaultsWithOneWarningAndIsKeptAside) {
    // Five kinds of damage: an object cut short, an empty file, valid JSON that is an array or a
    // string instead of an object, and bytes that are not UTF-8.
    for (const char* text : {"{\"textSize\": 150,", "", "[1, 2]", "\"settings\"", "\xff\xfe{}"}) {
        SCOPED_TRACE(text);
        // Files kept from the previous round are removed, so the count of exactly one below
        // belongs to this text.
        for (const auto& kept : KeptAside())
            std::filesystem::remove(kept);
        Write(text);
        // A value that is neither the default nor in the file. The 100 expected below proves that
        // a failed load resets the settings rather than leaving them as they were.
        Settings::Current().textSize = 125;
        Engine::LogCapture log;
        EXPECT_EQ(SettingsFile::Load(folder.string()), SettingsFile::LoadResult::Broken);
        EXPECT_EQ(Settings::Current().textSize, 100);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        // What the player had is not overwritten: the file is kept under another name.
        ASSERT_EQ(KeptAside().size(), 1u);
        std::ifstream in(KeptAside()[0]);
        EXPECT_EQ(
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            text);
    }
}

// Four of the six values are unusable: two have the wrong type, 175 is not an accepted text size
// and the leaderboard has an unknown scheme. They share one warning. The two good ones are true
// where the default is false, so a full reset to the defaults would show.
TEST_F(SettingsFileTest, AValueThatCannotBeUsedFallsBackAloneWithOneWarning) {
    Write(R"({"analytics": "no", "textSize": 175, "leaderboard": "ftp://x", "displayName": 12,
              "colourSafe": true, "reducedMotion": true})");
    Engine::LogCapture log;
    EXPECT_EQ(SettingsFile::Load(folder.string()), SettingsFile::LoadResult::Repaired);
    const Settings& s = Settings::Current();
    EXPECT_TRUE(s.analytics);
    EXPECT_EQ(s.textSize, 100);
    EXPECT_EQ(s.leaderboard, "local");
    EXPECT_EQ(s.displayName, "");
    EXPECT_TRUE(s.colourSafe);
    EXPECT_TRUE(s.reducedMotion);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("textSize"));
}

TEST_F(SettingsFileTest, KeysOfANewerGameAreWrittenBackUntouched) {
    Write(R"({"textSize": 125, "haptics": {"strength": 3}, "theme": "night"})");
    Engine::LogCapture log;
    // Unknown keys are not damage: the result is Loaded, not Repaired.
    EXPECT_EQ(SettingsFile::Load(folder.string()), SettingsFile::LoadResult::Loaded);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(Settings::Current().textSize, 125);
    // Changes one known setting, which rewrites the file. The unknown keys, nested object
    // included, and the 125 read earlier must come through that rewrite.
    SettingsFile::Change([](Settings& p_s) { p_s.colourSafe = true; });
    const auto json = nlohmann::json::parse(Read());
    EXPECT_EQ(json.at("haptics").at("strength"), 3);
    EXPECT_EQ(json.at("theme"), "night");
    EXPECT_EQ(json.at("textSize"), 125);
    EXPECT_EQ(json.at("colourSafe"), true);
}

TEST_F(SettingsFileTest, CommandLineOverridesLastTheSessionAndAreNeverWritten) {
    Write(R"({"analytics": true, "leaderboard": "redis://a.example:6379"})");
    SettingsFile::Load(folder.string());
    // Both overrides differ from what the file says, so a leak into the file would be visible.
    // They come after Load, which brings in the file's own values.
    SettingsFile::OverrideAnalytics(false);
    SettingsFile::OverrideLeaderboard("local");
    EXPECT_FALSE(Settings::Current().analytics);
    EXPECT_EQ(Settings::Current().leaderboard, "local");
    // Another change writes what the file said, not the overrides.
    SettingsFile::Change([](Settings& p_s) { p_s.textSize = 125; });
    const auto json = nlohmann::json::parse(Read());
    EXPECT_EQ(json.at("analytics"), true);
    EXPECT_EQ(json.at("leaderboard"), "redis://a.example:6379");
    // The write must not end the override either: the file says true while the session still runs
    // with false.
    EXPECT_FALSE(Settings::Current().analytics);
    EXPECT_EQ(Settings::Current().textSize, 125);
}

// Outer spaces are trimmed, and control characters and invalid bytes are dropped without a
// replacement, so a tab inside a word joins its halves. The length limit counts characters: the
// long name has 32 in 40 bytes and is cut to 24, which take 30 bytes.
TEST_F(SettingsFileTest, DisplayNamesAreCleanedAsABoardShowsThem) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"  Ana  ", "Ana"},
        {"Tab\there\n", "Tabhere"},
        {"ÉléonoreÉléonoreÉléonoreÉléonore",
         "ÉléonoreÉléonoreÉléonore"}, // 24 characters, not bytes
        {"bad\xff byte", "bad byte"},
        {"\x1b[31mred", "[31mred"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsFile::CleanName(c.in), c.out) << c.in;
}

} // namespace
