// Broken and hostile content as the game meets it: started on a copy of the shipped content with
// one file broken, the game stops with one line naming the file and the JSON path and exit code 2;
// it never aborts, overflows its stack or plays on with what it could not read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/Program.h"

using namespace TestSupport;

namespace {

// Wraps p_middle in p_depth pairs: a depth of 2 with "<b>", "Tap" and "</b>" gives
// "<b><b>Tap</b></b>". It loops instead of recursing, so the depth costs the test itself no stack.
std::string Nested(int p_depth, const std::string& p_open, const std::string& p_middle,
                   const std::string& p_close) {
    std::string text;
    text.reserve(p_depth * (p_open.size() + p_close.size()) + p_middle.size());
    for (int i = 0; i < p_depth; ++i)
        text += p_open;
    text += p_middle;
    for (int i = 0; i < p_depth; ++i)
        text += p_close;
    return text;
}

// The save goes inside the content copy, so runs on different copies share no player data. If
// broken content were accepted, the frame limit would still end the run.
ProgramResult Play(const ContentCopy& p_content, const std::string& p_extra = "") {
    return RunProgram("--headless --frames 10 --content-dir " + p_content.root() + " --data-dir " +
                      (p_content / "data") + " " + p_extra);
}

TEST(HostileContentTest, EachBrokenFileStopsTheGameWithOneLineAndExitTwo) {
    // breakIt returns whether it really changed the copy. The texts in says are looked for one by
    // one, so their order in the message does not matter.
    struct Case {
        const char* what;
        std::function<bool(ContentCopy&)> breakIt;
        std::vector<std::string> says; // the file and the JSON path the message must name
    };
    // The two number cases fail at different limits: 1e400 is past the largest double, about
    // 1.8e308, while 1e39 is a valid double but too large for a float. Inserted entries go to the
    // front of their array, which is why the expected path is /objects/0.
    const Case cases[] = {
        {"a number too large for a double",
         [](ContentCopy& c) { return c.Replace("scenes/SceneGame.json", "\"objects\": [", "\"objects\": [1e400, "); },
         {"scenes/SceneGame.json", "/objects/0", "number overflow"}},
        {"20,000 nested children",
         [](ContentCopy& c) {
             // Write is given the path with a leading "content/", while the paths given to Replace
             // start below that folder.
             c.Write("content/templates/Deep.json",
                     Nested(20000, R"({"name": "x", "children": [)", "{}", "]}"));
             // This case adds a file instead of editing one, so there is no search text that could
             // be missing.
             return true;
         },
         {"templates/Deep.json", "levels of nesting"}},
        {"a position beyond the float range",
         [](ContentCopy& c) { return c.Replace("templates/Bird.json", "\"radius\": 0.3}", "\"radius\": 0.3, \"offset\": [1e39, 0]}"); },
         {"templates/Bird.json", "/offset/0", "range of a float"}},
        {"a negative radius",
         [](ContentCopy& c) { return c.Replace("templates/Bird.json", "\"radius\": 0.3", "\"radius\": -0.3"); },
         {"templates/Bird.json", "/radius", "0 or more"}},
        {"a material that is not JSON",
         [](ContentCopy& c) { return c.Replace("materials/Water.json", "}", ""); },
         {"materials/Water.json"}},
        {"an atlas without sprites",
         [](ContentCopy& c) { return c.Replace("atlases/SkinAtlas.json", "prefix", "prefixes"); },
         {"atlases/SkinAtlas.json", "prefix"}},
        {"an audio database naming a missing sound",
         [](ContentCopy& c) { return c.Replace("assets/audio/AudioSFX.json", "\"m_clip\": \"Flap1\"", "\"m_clip\": \"NoSuchSound\""); },
         {"assets/audio/AudioSFX.json", "/m_entries/0/m_clip", "NoSuchSound"}},
        {"a language file that is not well-formed",
         [](ContentCopy& c) { return c.Replace("lang/Texts/French.xml", "</Text>", "</Txet>"); },
         {"lang/Texts/French.xml:"}},
        {"no GameData",
         [](ContentCopy& c) { return std::filesystem::remove(c.root() + "/assets/GameData.json"); },
         {"assets/GameData.json"}},
        {"no language file at all",
         [](ContentCopy& c) { return std::filesystem::remove_all(c.root() + "/lang") > 0; },
         {"language file"}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one breakage cannot hide or cause the message of
        // another.
        ContentCopy content("hostile-content");
        // An edit that found nothing to change would leave the content intact, and the failure
        // would then look like a fault of the game.
        ASSERT_TRUE(c.breakIt(content)) << c.what << ": the shipped content changed, fix the case";
        ProgramResult r = Play(content);
        std::string lines = GameLines(r.output);
        EXPECT_EQ(r.code, 2) << c.what << ":\n" << lines;
        // Exactly one line: silence fails here as well as a flood of follow-up errors.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << c.what << ":\n" << lines;
        for (const std::string& s : c.says)
            EXPECT_NE(lines.find(s), std::string::npos) << c.what << ": no \"" << s << "\" in\n" << lines;
    }
}

TEST(HostileContentTest, DeeplyNestedLanguageTextLoadsWithoutOverflowingTheStack) {
    ContentCopy content("hostile-lang");
    // Deep but well-formed, unlike the nested template above, so it has to load and the run has to
    // end with 0.
    content.Write("content/lang/Texts/English.xml",
                  "<Texts><Text Key=\"title.tap\">" + Nested(60000, "<b>", "Tap", "</b>") +
                      "</Text></Texts>");
    // Names the language so that the file just written is the one in use.
    ProgramResult r = Play(content, "--lang English");
    EXPECT_EQ(r.code, 0) << GameLines(r.output);
}

TEST(HostileContentTest, CheckContentPassesTheShippedContentAndNamesEveryBrokenFile) {
    ProgramResult sound = RunProgram("--check-content");
    EXPECT_EQ(sound.code, 0) << sound.output;

    ContentCopy content("check-content");
    // Three different faults in one copy: a negative radius, a colour one digit short and a bare
    // number among the scene's objects. The check has to go on after the first of them, where a
    // normal start stops with a single line.
    ASSERT_TRUE(content.Replace("templates/Bird.json", "\"radius\": 0.3", "\"radius\": -1"));
    ASSERT_TRUE(content.Replace("materials/Water.json", "#3FA9F5", "#3FA9F"));
    ASSERT_TRUE(content.Replace("scenes/SceneGame.json", "\"objects\": [", "\"objects\": [7, "));
    ProgramResult r = RunProgram("--check-content --content-dir " + content.root());
    std::string lines = GameLines(r.output);
    EXPECT_EQ(r.code, 2) << lines;
    for (const char* file : {"templates/Bird.json", "materials/Water.json", "scenes/SceneGame.json"})
        EXPECT_NE(lines.find(file), std::string::npos) << file << " not named in\n" << lines;
}

} // namespace
