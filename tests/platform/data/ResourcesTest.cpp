// Loading by name: names never leave the content folder, text files, loaders for other kinds,
// the generated folder beside the content, caches dropped with the content root, and a check of
// the game's own content folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DataTestTypes.h"
#include "platform/data/ContentCheck.h"
#include "platform/runtime/Log.h"

using namespace Engine;
using namespace DataTest;

namespace {

// Judges the text of a name alone, so no fixture is set up and none of the files need exist.
TEST(ResourcesNames, OnlyRelativeNamesInsideTheFolder) {
    struct Case {
        const char* name;
        bool safe;
    };
    // A ".." that forms a whole path segment is refused even where the path would not leave the
    // folder: "lang/.." leads to the content folder itself. In "a..b" the dots are part of a
    // longer segment, so it passes. Backslashes and drive letters are refused on every platform.
    const Case cases[] = {
        {"GameData", true},
        {"lang/English.xml", true},
        {"skins/1001", true},
        {"a..b", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../secret", false},
        {"lang/../../secret", false},
        {"lang/..", false},
        {"C:/Windows", false},
        {"lang\\..\\x", false},
        {"~/secret", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resources::IsSafeName(c.name), c.safe) << c.name;
    // The length of 7 keeps the bytes after the zero: a, zero, slash, two dots, slash, b. Without
    // it the string would end at "a", which is a good name, and the test would prove nothing.
    EXPECT_FALSE(Resources::IsSafeName(std::string("a\0/../b", 7)));
}

using ResourcesTest = ContentTest;

TEST_F(ResourcesTest, TextFilesByNameWithOrWithoutExtension) {
    // value_or turns a file that was not found into a failed comparison instead of an exception.
    EXPECT_EQ(Resources::LoadText("lang/Hello").value_or(""), "Hello, flock!\n");
    EXPECT_EQ(Resources::LoadText("lang/Hello.txt").value_or(""), "Hello, flock!\n");
    EXPECT_NE(Resources::LoadText("lang/English").value_or("").find("Key=\"a\""),
              std::string::npos);
    EXPECT_FALSE(Resources::LoadText("lang/Klingon"));
    auto* text = Resources::Load<TextAsset>("lang/Hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Hello, flock!\n");
    // Equal pointers show that the second load returns the cached asset.
    EXPECT_EQ(text, Resources::Load<TextAsset>("lang/Hello"));

    // Capturing starts after the Klingon lookup, so the 2 errors counted are one for each refused
    // name below.
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText("../content/lang/Hello"));
    EXPECT_EQ(Resources::Load<TextAsset>("/etc/hostname"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(ResourcesTest, LinksOutOfTheFolderAreRefused) {
    TempContent content;
    // The folder lies beside the root and its name starts with the root's: "x" gives "x-outside".
    // A plain comparison of path prefixes would take it for a place inside the root.
    std::filesystem::path outside =
        content.root().parent_path() / (content.root().filename().string() + "-outside");
    std::filesystem::create_directories(outside);
    { std::ofstream(outside / "secret.txt") << "nope"; }
    std::filesystem::create_symlink(outside, content.root() / "lang" / "escape");
    Resources::SetContentRoot(content.root());
    // The name has no ".." and looks harmless as text, so the refusal must come from where the
    // link leads.
    EXPECT_FALSE(Resources::LoadText("lang/escape/secret.txt"));
    // Not part of the temporary folder, so it is removed by hand.
    std::filesystem::remove_all(outside);
}

TEST_F(ResourcesTest, GeneratedFilesAreFoundBesideTheContent) {
    TempContent generated;
    generated.Write("art/sprite.txt", "made at build time");
    generated.Write("lang/Hello.txt", "shadowed");
    // The content root is still the fixture folder from SetUp, so lang/Hello now exists in both
    // places and art/sprite just in the generated one.
    Resources::SetGeneratedRoot(generated.root());
    EXPECT_EQ(Resources::LoadText("art/sprite").value_or(""), "made at build time");
    EXPECT_EQ(Resources::LoadText("lang/Hello").value_or(""),
              "Hello, flock!\n"); // authored content first
    // ContentTest's own TearDown sets just the content root, so the generated root is put back
    // here.
    Resources::SetGeneratedRoot(TAVVIK_GENERATED_DIR);
    EXPECT_FALSE(Resources::LoadText("art/sprite"));
}

TEST_F(ResourcesTest, ChangingTheContentRootDropsLoadedAssets) {
    Ref<TestConfig> config(Resources::Load<TestConfig>("TestConfig"));
    ASSERT_TRUE(config);
    TempContent content;
    content.Write("assets/TestConfig.json", R"({"type": "TestConfig", "m_count": 42})");
    Resources::SetContentRoot(content.root());
    EXPECT_FALSE(config); // the old asset is gone
    // The name is the same as before, so 42 shows that the file was read anew from the new root
    // and not taken from the cache.
    EXPECT_EQ(Resources::Load<TestConfig>("TestConfig")->m_count, 42);
}

TEST_F(ResourcesTest, FixtureContentPassesTheCheck) {
    auto errors = ContentCheck::All();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(LiveObjects(), 0); // checked and thrown away, nothing woke
}

TEST_F(ResourcesTest, CheckNamesEveryBrokenFile) {
    TempContent content;
    content.Write("templates/Bad.json", R"({"components": [{"type": "Nope"}]})");
    content.Write("scenes/Bad.json", R"({"objects": [{"template": "Bad"}]})");
    content.Write("assets/Bad.json", R"({"type": "TestConfig", "m_count": "x"})");
    content.Write("scenes/Good.json", R"({"objects": [{"name": "fine"}]})");
    content.Write("scenes/Worse.json", R"({"objects": [{"name": 3}]})");
    Resources::SetContentRoot(content.root());
    // One message per broken file: the scene that copies the broken template says nothing new.
    auto errors = ContentCheck::All();
    // An ASSERT, because the lines below index into the list. Of the five files written, Good.json
    // is sound and scenes/Bad.json merely repeats the template's error, which leaves three.
    ASSERT_EQ(errors.size(), 3u);
    // rfind with position 0 can match at the start alone, so this means "starts with" and leaves
    // the rest of the message free. The order is fixed too: assets, templates, scenes.
    EXPECT_EQ(errors[0].rfind("assets/Bad.json: at /m_count:", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("templates/Bad.json: at /components/0/type:", 0), 0u) << errors[1];
    EXPECT_EQ(errors[2].rfind("scenes/Worse.json: at /objects/0/name:", 0), 0u) << errors[2];
}

// The game's own content folder: every template, scene and asset loads with the game's types.
TEST_F(ResourcesTest, ShippedContentPassesTheCheck) {
    Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
    // Reports each error as its own failure, so one run shows all the broken files.
    for (const auto& e : ContentCheck::All())
        ADD_FAILURE() << e;
    EXPECT_EQ(LiveObjects(), 0);
}

} // namespace
