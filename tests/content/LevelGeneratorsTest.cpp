// The level's generated content never drifts from its generators: tools/level/ rerun into a
// temporary folder writes exactly the templates and pattern data that content/ holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = TAVVIK_SOURCE_DIR;

std::string Read(const fs::path& p_path) {
    std::ifstream in(p_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a generator with --out p_folder; true when it exits 0.
bool Generate(const std::string& p_script, const fs::path& p_folder) {
    const std::string command = "python3 \"" + (kSource / "tools/level" / p_script).string() +
                                "\" --out \"" + p_folder.string() + "\" >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Every file the generator wrote is in content/ with the same bytes.
void ExpectSameAsContent(const fs::path& p_written, const fs::path& p_content) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(p_written)) {
        ++files;
        const fs::path committed = p_content / entry.path().filename();
        SCOPED_TRACE(committed.string());
        ASSERT_TRUE(fs::exists(committed)) << "generated but not in content/";
        EXPECT_TRUE(Read(entry.path()) == Read(committed))
            << "differs from its generator: rerun it and commit what it writes";
    }
    EXPECT_GT(files, 0);
}

TEST(LevelGenerators, PatternDataAndLevelDataMatchTheirGenerator) {
    TestSupport::TempFolder out("patterns");
    ASSERT_TRUE(Generate("make_patterns.py", out));
    EXPECT_TRUE(fs::exists(out / "PatternData.json"));
    EXPECT_TRUE(fs::exists(out / "LevelObjectData.json"));
    ExpectSameAsContent(out, kSource / "content/assets");
}

TEST(LevelGenerators, ObstacleDecorationAndCoinTemplatesMatchTheirGenerator) {
    TestSupport::TempFolder out("templates");
    ASSERT_TRUE(Generate("make_templates.py", out));
    ExpectSameAsContent(out, kSource / "content/templates");
}

} // namespace
