// The include check that runs before every library is built: a small source tree of its own per
// case, checked by scripts/check-layers.py as the build runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Starts as a failure, so a check that could not be launched never counts as passed.
struct CheckResult {
    bool passed = false;
    std::string output;
};

// Both paths are quoted so that folders with spaces work. The pipe carries standard output only,
// so errors are merged into it for the message to be found.
CheckResult Check(const fs::path& p_src) {
    const std::string command = "python3 \"" +
                                (fs::path(TAVVIK_SOURCE_DIR) / "scripts/check-layers.py").string() +
                                "\" \"" + p_src.string() + "\" 2>&1";
    CheckResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    // A line longer than 511 characters arrives in pieces, which the appending joins again.
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        result.output += buffer;
    // The script passes only with exit status 0, known once the pipe is closed.
    result.passed = pclose(pipe) == 0;
    return result;
}

// One source tree: the text of its layers.txt and its files, keyed by their path inside the tree.
struct Case {
    const char* name;
    const char* layers;
    std::map<std::string, std::string> files;
    bool passes;
    const char* says; // part of the message when it fails
};

TEST(LayerCheckTest, UpwardIncludesStopTheBuildUnlessTheirHeaderIsNamed) {
    const std::string readsHigh = "#include \"high/State.h\"\n";
    // Each line of the layers text names a folder and what it may include. In the case where lines
    // add up, the later bare "low:" does not take back high/State.h, and high reaches low/C.h
    // through mid, though its own line names only mid.
    const Case cases[] = {
        {"a folder includes one below it",
         "low:\nhigh: low\n",
         {{"high/A.cpp", "#include \"low/B.h\"\n"}, {"low/B.h", ""}},
         true,
         ""},
        {"an upward include",
         "low:\nhigh: low\n",
         {{"low/A.cpp", readsHigh}, {"high/State.h", ""}},
         false,
         "low/A.cpp:1: low may not include"},
        {"a named header allows that one include",
         "low: high/State.h\nhigh: low\n",
         {{"low/A.cpp", readsHigh}, {"high/State.h", ""}},
         true,
         ""},
        {"a named header allows no other of its folder",
         "low: high/State.h\nhigh: low\n",
         {{"low/A.cpp", "#include \"high/Other.h\"\n"}, {"high/State.h", ""}, {"high/Other.h", ""}},
         false,
         "low may not include high/Other.h"},
        {"lines of one folder add up",
         "low: high/State.h\nlow:\nmid: low\nmid:\nhigh: mid\n",
         {{"low/A.cpp", readsHigh},
          {"high/State.h", ""},
          {"high/B.cpp", "#include \"low/C.h\"\n"},
          {"low/C.h", ""}},
         true,
         ""},
        {"a named header that is gone",
         "low: high/Gone.h\nhigh: low\n",
         {{"high/State.h", ""}},
         false,
         "low names high/Gone.h, which is not there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no file of an earlier tree can satisfy or break a later
        // one.
        TestSupport::TempFolder src("layers");
        src.Write("layers.txt", c.layers);
        for (const auto& [path, text] : c.files)
            src.Write(path, text);
        const CheckResult result = Check(src.path());
        // The message is checked as well as the result, so a refusal for another reason does not
        // pass.
        EXPECT_EQ(result.passed, c.passes) << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    }
}

} // namespace
