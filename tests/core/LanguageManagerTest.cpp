/*
 * Checks which language LanguageManager settles on, how it reads key and text files, and how it
 * turns locales and names into languages. The LanguageTest cases register settings folders, write
 * language files and then look keys up, so the lookup itself does the loading. The LanguageNames
 * cases need no files and call the mapping functions directly. The last case runs the same lookups
 * against the real content folder. The manager is used through static calls, so state set in one
 * test can reach the next unless it is cleared.
 */
#include "core/LanguageManager.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "support/LanguageFixture.h"
#include <nlohmann/json.hpp>

#include "platform/data/Resources.h"
#include "platform/runtime/Log.h"

namespace Tavvik {
namespace {

namespace fs = std::filesystem;

TEST_F(LanguageTest, FrenchDeviceWithOnlyEnglishFilesShowsEnglish) {
    Settings("Texts");
    File("Texts", "English", R"(<t><s Key="rarity.rare">Rare</s></t>)");
    EXPECT_EQ(LanguageManager::GetStringForKey("rarity.rare"), "Rare");
    // Reports the language whose file was found, not the one the device asked for.
    EXPECT_EQ(LanguageManager::CurrentLanguage(), SystemLanguage::English);
}

TEST_F(LanguageTest, MissingTranslationShowsTheKeyNotTheEnglishText) {
    Settings("Texts");
    File("Texts", "English", R"(<t><s Key="a">A</s><s Key="b">B</s></t>)");
    File("Texts", "French", R"(<t><s Key="a">À</s></t>)");
    EXPECT_EQ(LanguageManager::GetStringForKey("a"), "À");
    // The fallback to English is per language, not per key. A French file exists, so French is
    // used alone and a key it lacks comes back as itself.
    EXPECT_EQ(LanguageManager::GetStringForKey("b"), "b");
    EXPECT_EQ(LanguageManager::CurrentLanguage(), SystemLanguage::French);
}

TEST_F(LanguageTest, LookupsOfEmptyAndAbsentKeys) {
    Settings("Texts");
    File("Texts", "French", R"(<t><s Key="a">A</s></t>)");
    // A missing key is returned unchanged, and the empty key follows the same rule. Only
    // HasStringForKey tells a miss from a text.
    EXPECT_EQ(LanguageManager::GetStringForKey(""), "");
    EXPECT_EQ(LanguageManager::GetStringForKey("no.such"), "no.such");
    EXPECT_EQ(LanguageManager::GetStringForKey("A"), "A"); // keys are case-sensitive
    EXPECT_FALSE(LanguageManager::HasStringForKey(""));
    EXPECT_FALSE(LanguageManager::HasStringForKey("no.such"));
    EXPECT_TRUE(LanguageManager::HasStringForKey("a"));
}

TEST_F(LanguageTest, FirstSettingsAssetToDefineAKeyWins) {
    // The order of these calls sets the priority. Both folders are still merged: "shared" comes
    // from A, while "onlyB" is found although A lacks it.
    Settings("A");
    Settings("B");
    File("A", "French", R"(<t><s Key="shared">from A</s></t>)");
    File("B", "French", R"(<t><s Key="shared">from B</s><s Key="onlyB">B</s></t>)");
    EXPECT_EQ(LanguageManager::GetStringForKey("shared"), "from A");
    EXPECT_EQ(LanguageManager::GetStringForKey("onlyB"), "B");
}

TEST_F(LanguageTest, TextSpansChildElementsAndDecodesReferences) {
    Settings("Texts");
    // The entry's text is joined in document order through the nested tags: "Gagnez ", "[X]", "
    // pièces & ", "plus ", "encore" and "!".
    File("Texts", "French",
         "<t>\n  <s Key=\"rich\">Gagnez <b>[X]</b> pi&#232;ces &amp; <i>plus "
         "<u>encore</u></i>!</s>\n"
         "  <s Key=\"cdata\"><![CDATA[<not markup>]]></s>\n  <s Key=\"blank\">  </s>\n</t>");
    EXPECT_EQ(LanguageManager::GetStringForKey("rich"), "Gagnez [X] pièces & plus encore!");
    EXPECT_EQ(LanguageManager::GetStringForKey("cdata"), "<not markup>");
    // The result is empty text and not the key "blank", so the entry counts as defined even though
    // its two spaces are dropped.
    EXPECT_EQ(LanguageManager::GetStringForKey("blank"), "");
}

// Broken files: a file that is not XML is skipped whole; bad entries are skipped one by one. Each
// warning names the file and the line.
TEST_F(LanguageTest, BrokenFilesAndEntriesAreSkippedWithTheirLine) {
    Settings("A");
    Settings("B");
    File("A", "French", "<t>\n<s Key=\"x\">one</s>\n<s Key=\"y\">two</t>");
    File("B", "French",
         "<t>\n<s Key=\"x\">B x</s>\n<s>no key</s>\nstray\n<s Key=\"x\">again</s>\n<s Key=\"z\">B "
         "z</s>\n</t>");
    // Must exist before the first lookup, because that is when the files are read and the warnings
    // appear.
    Engine::LogCapture log;
    EXPECT_EQ(LanguageManager::GetStringForKey("x"), "B x");
    EXPECT_EQ(LanguageManager::GetStringForKey("z"), "B z");
    EXPECT_EQ(LanguageManager::GetStringForKey("y"), "y");
    EXPECT_TRUE(log.Contains("lang/A/French.xml:3: not well-formed XML")) << log.lines.size();
    EXPECT_TRUE(log.Contains("lang/B/French.xml:3: <s> has no \"Key\" attribute"));
    EXPECT_TRUE(log.Contains("lang/B/French.xml:4: text outside an entry"));
    EXPECT_TRUE(log.Contains("lang/B/French.xml:5: the key \"x\" repeats"));
    // One warning for A and three for B. Three lookups have run by now, so the total also shows
    // that the files were not read again each time.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 4);
}

TEST_F(LanguageTest, WithNoFilesEveryLookupTriesAgain) {
    Settings("Texts");
    // Finding no files is not remembered as a result. The file written after two failed lookups is
    // picked up by the next one without a reset.
    EXPECT_EQ(LanguageManager::GetStringForKey("a"), "a");
    EXPECT_FALSE(LanguageManager::HasStringForKey("a"));
    File("Texts", "English", R"(<t><s Key="a">A</s></t>)");
    EXPECT_EQ(LanguageManager::GetStringForKey("a"), "A");
}

TEST(LanguageNames, LocalesMapToTheGamesLanguages) {
    struct Case {
        const char* language;
        const char* country;
        SystemLanguage expected;
    };
    // The second field may hold a region or a script, as both "TW" and "Hant" select Traditional
    // Chinese. Chinese with neither counts as Simplified, and letter case is ignored. "iw" is the
    // older code for Hebrew, and "C" is the POSIX default locale, which names no language.
    const Case cases[] = {
        {"fr", "FR", SystemLanguage::French},
        {"pt", "BR", SystemLanguage::Portuguese},
        {"zh", "Hans", SystemLanguage::ChineseSimplified},
        {"zh", "CN", SystemLanguage::ChineseSimplified},
        {"zh", "Hant", SystemLanguage::ChineseTraditional},
        {"zh", "TW", SystemLanguage::ChineseTraditional},
        {"zh", "", SystemLanguage::ChineseSimplified},
        {"nb", "NO", SystemLanguage::Norwegian},
        {"sr", "", SystemLanguage::SerboCroatian},
        {"iw", "", SystemLanguage::Hebrew},
        {"EN", "us", SystemLanguage::English},
        {"eo", "", SystemLanguage::Unknown},
        {"C", "", SystemLanguage::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageManager::LanguageFromLocale(c.language, c.country), c.expected)
            << c.language;
    EXPECT_EQ(LanguageManager::LanguageName(SystemLanguage::ChineseSimplified),
              "ChineseSimplified");
    EXPECT_EQ(LanguageManager::LanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
}

TEST(LanguageNames, CommandLineNamesAndCodes) {
    // Accepts a full name in either case shown, a bare code, or a locale joined by an underscore
    // or a hyphen.
    EXPECT_EQ(LanguageManager::ParseLanguage("French"), SystemLanguage::French);
    EXPECT_EQ(LanguageManager::ParseLanguage("french"), SystemLanguage::French);
    EXPECT_EQ(LanguageManager::ParseLanguage("fr"), SystemLanguage::French);
    EXPECT_EQ(LanguageManager::ParseLanguage("pt_BR"), SystemLanguage::Portuguese);
    EXPECT_EQ(LanguageManager::ParseLanguage("zh-Hant"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(LanguageManager::ParseLanguage("ChineseSimplified"),
              SystemLanguage::ChineseSimplified);
    EXPECT_FALSE(LanguageManager::ParseLanguage("Klingon"));
    // Although Unknown is an enumerator, its name is refused like any unrecognised word, so the
    // caller gets no value.
    EXPECT_FALSE(LanguageManager::ParseLanguage("Unknown"));
    EXPECT_FALSE(LanguageManager::ParseLanguage(""));
}

TEST(LanguageNames, DeviceLanguageComesFromThePreferredLocales) {
    // An override beats the locales, so it has to be cleared before LANGUAGE can have an effect.
    LanguageManager::SetDeviceLanguageOverride(std::nullopt);
    const char* saved = std::getenv("LANGUAGE");
    // Copied because the setenv calls below may invalidate the pointer that getenv returned.
    std::string previous = saved ? saved : "";
    ::setenv("LANGUAGE", "eo:fr_FR:en", 1);
    // The list is tried from left to right: "eo" maps to no game language, "fr_FR" does, and "en"
    // is not needed.
    EXPECT_EQ(LanguageManager::DeviceLanguage(), SystemLanguage::French);
    ::setenv("LANGUAGE", "pt_BR", 1);
    EXPECT_EQ(LanguageManager::DeviceLanguage(), SystemLanguage::Portuguese);
    LanguageManager::SetDeviceLanguageOverride(SystemLanguage::German);
    EXPECT_EQ(LanguageManager::DeviceLanguage(), SystemLanguage::German);
    LanguageManager::SetDeviceLanguageOverride(std::nullopt);
    // An unset variable is removed again rather than left as an empty one.
    if (saved)
        ::setenv("LANGUAGE", previous.c_str(), 1);
    else
        ::unsetenv("LANGUAGE");
}

// The shipped texts: English has every key the game uses, and French translates every one.
TEST(ShippedTexts, EnglishAndFrenchCoverEveryKey) {
    LanguageManager::Reset();
    Engine::Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
    auto known =
        nlohmann::json::parse(std::ifstream(fs::path(TAVVIK_CONTENT_DIR) / "assets/Texts.json"));
    std::set<std::string> keys(known["_keys"].begin(), known["_keys"].end());
    // With an empty set the loops below would pass without checking a key.
    ASSERT_FALSE(keys.empty());
    Engine::LogCapture log;
    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::French}) {
        LanguageManager::SetLanguage(language);
        for (const std::string& key : keys) {
            EXPECT_TRUE(LanguageManager::HasStringForKey(key))
                << LanguageManager::LanguageName(language) << " " << key;
        }
    }
    // Even a warning about a skipped entry fails here, so the shipped files must load without a
    // single log line.
    EXPECT_EQ(log.lines.size(), 0u);
    LanguageManager::Reset();
}

} // namespace
} // namespace Tavvik
