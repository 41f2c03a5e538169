// Keys to clips: exact keys, the order of several databases, broken databases.
#include "AudioFixture.h"

#include "platform/runtime/Log.h"
#include "presentation/AudioDB.h"

using namespace Engine;
using namespace Tavvik;

namespace {

using AudioDBTest = AudioTest::AudioWorld;

// Looks up keys in databases written as JSON into the fixture's temporary content folder, next to
// its own audio/Main. A test writes its extra databases before the first lookup, because that
// lookup builds the list and files added later are not seen. The last test needs no world and
// checks the name order directly.
TEST_F(AudioDBTest, KeysAreExact) {
    ASSERT_NE(AudioDB::Get("Flap1"), nullptr);
    EXPECT_EQ(AudioDB::Get("Flap1")->name, "Flap1");
    EXPECT_EQ(AudioDB::Get("flap1"), nullptr);
    EXPECT_EQ(AudioDB::Get("Flap1 "), nullptr);
    EXPECT_EQ(AudioDB::Get(""), nullptr);
}

TEST_F(AudioDBTest, TheDatabaseWhoseNameSortsFirstWinsAndItsFirstEntry) {
    // Read as people read names: "alpha" before "Beta" although 'B' < 'a' byte-wise.
    WriteAsset("Beta", R"({"type":"AudioDB","m_entries":[{"m_key":"Dup","m_clip":"UIOk"}]})");
    WriteAsset("more/alpha", R"({"type":"AudioDB","m_entries":[{"m_key":"Dup","m_clip":"Rain"},
                                                              {"m_key":"Dup","m_clip":"Bird"}]})");
    WriteAsset("NotAudio", R"({"type":"AudioMixerGroup"})");
    // Beta, more/alpha and the fixture's audio/Main; the mixer groups are not counted.
    ASSERT_EQ(AudioDB::Databases().size(), 3u);
    EXPECT_EQ(AudioDB::Get("Dup")->name, "Rain");
    // The order goes by the last part of the name: alpha, Beta, Main. By full path audio/Main
    // would come first.
    EXPECT_EQ(AudioDB::Databases().front()->name, "more/alpha");
}

TEST_F(AudioDBTest, TheListIsBuiltOnce) {
    ASSERT_NE(AudioDB::Get("Flap1"), nullptr);
    WriteAsset("Late", R"({"type":"AudioDB","m_entries":[{"m_key":"LateKey","m_clip":"Rain"}]})");
    EXPECT_EQ(AudioDB::Get("LateKey"), nullptr);
}

TEST_F(AudioDBTest, ABrokenDatabaseNamesItsFileAndEntry) {
    WriteAsset("Broken",
               R"({"type":"AudioDB","m_entries":[{"m_key":"X","m_clip":"NoSuchSound"}]})");
    LogCapture quiet;
    try {
        // The key asked for is a good one from audio/Main, yet the lookup throws, because building
        // the list loads the broken database too.
        AudioDB::Get("Flap1");
        ADD_FAILURE() << "a database with a missing sound loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, "assets/Broken.json");
        EXPECT_NE(e.jsonPath.find("m_clip"), std::string::npos) << e.jsonPath;
    }
}

TEST(AudioDBNames, CaseFoldedThenLowerFirst) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // Equal names apart from case put the lower case first. Digits compare one by one, so "b10"
    // comes before "B2".
    const Case cases[] = {
        {"alpha", "Beta", true},  {"Beta", "alpha", false},  {"AudioMusic", "audioSFX", true},
        {"audio", "Audio", true}, {"Audio", "audio", false}, {"Audio", "AudioB", true},
        {"same", "same", false},  {"B2", "b10", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioDB::NameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

} // namespace
