// What the game writes into its data folder goes through one writer that replaces a file whole:
// a write that fails (a full disk) keeps the old file as it was, says so, and leaves no temporary
// file behind; one that goes through leaves nothing behind either.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/GameServices.h"
#include "platform/services/Notifications.h"
#include "support/TempFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Puts three services that save files through one sequence: a good write, one write under each of
// four simulated failures, then a good write again. Each Writer pairs a file name with a function
// that builds a fresh service on that file and makes it save something, while the parameterized
// test compares the file's bytes and the folder's names around the calls. The failing step is
// static state that outlives a test, so it is set just around a write and cleared again. All three
// writers draw on one clock that moves on at each reading, which gives every write something new
// to store.
std::string ReadFile(const fs::path& p_path) {
    std::ifstream in(p_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every name in the folder that is not one of the game's own files.
std::vector<std::string> Leftovers(const fs::path& p_folder, const std::string& p_file) {
    // The listing does not go into subfolders, but a subfolder would itself count as a leftover.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(p_folder))
        if (e.path().filename() != p_file)
            names.push_back(e.path().filename().string());
    return names;
}

struct Writer {
    const char* name;
    const char* file;
    // Writes something new into the folder through the game's own service.
    std::function<void(const fs::path&)> write;
};

class DataFolderWrites : public ::testing::TestWithParam<Writer> {
protected:
    // An exception out of a write would skip the reset inside the loop; clearing the step here as
    // well keeps it from failing the writes of later tests.
    void TearDown() override { AtomicFile::SetFailingStep(std::nullopt); }
    // Has to stay above folder: members are initialised in the order they are declared, and folder
    // takes its path from this one.
    const TestSupport::TempFolder temporary{"writes"};
    const fs::path folder = temporary.path();
};

TEST_P(DataFolderWrites, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const Writer& writer = GetParam();
    const fs::path path = folder / writer.file;
    // This write runs with no failing step set, because it makes the old file that the failures
    // below must leave alone.
    writer.write(folder);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_TRUE(Leftovers(folder, writer.file).empty());
    const std::string before = ReadFile(path);

    for (AtomicFile::Step step : {AtomicFile::Step::Open, AtomicFile::Step::Write,
                                  AtomicFile::Step::Flush, AtomicFile::Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        AtomicFile::SetFailingStep(step);
        // Made anew for each step, so a message logged for an earlier step cannot satisfy the
        // check below.
        LogCapture log;
        writer.write(folder);
        AtomicFile::SetFailingStep(std::nullopt);
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_TRUE(Leftovers(folder, writer.file).empty());
        EXPECT_TRUE(log.Contains("No space left on device"))
            << "the failure is said, with its reason";
    }
    // After four failures in a row the same path must still be writable. The bytes can differ from
    // the first write because the clock has moved on since.
    writer.write(folder);
    EXPECT_NE(ReadFile(path), before) << "the next write goes through";
    EXPECT_TRUE(Leftovers(folder, writer.file).empty());
}

// Raised before it is returned, so the first reading is 1'700'000'001 and no two readings are
// equal.
std::int64_t clockSeconds = 1'700'000'000;

INSTANTIATE_TEST_SUITE_P(
    Writers, DataFolderWrites,
    ::testing::Values(Writer{"LocalBoard", LocalGameServices::FileName,
                             [](const fs::path& p_folder) {
                                 LocalGameServices board(
                                     (p_folder / LocalGameServices::FileName).string(),
                                     {"0123456789abcdef0123456789abcdef", "Ann"},
                                     [] { return ++clockSeconds; });
                                 board.Authenticate([](bool) {});
                                 // The score is the last three digits of the clock, so it changes
                                 // along with the date: 1'700'000'007 reports 7.
                                 board.ReportScore(clockSeconds % 1000, "b", [](bool) {});
                                 board.Poll();
                             }},
                      Writer{"Notifications", DesktopNotifications::FileName,
                             [](const fs::path& p_folder) {
                                 DesktopNotifications service(
                                     (p_folder / DesktopNotifications::FileName).string(),
                                     [] { return ++clockSeconds; }, false);
                                 service.Schedule(1, 7200, "Tavvik", "A gift");
                             }},
                      Writer{"Analytics", "analytics.jsonl",
                             [](const fs::path& p_folder) {
                                 // The name here must match the file named in this Writer, since
                                 // the test opens that one and counts any other name as a
                                 // leftover.
                                 JsonLinesAnalytics analytics(
                                     (p_folder / "analytics.jsonl").string(),
                                     [] { return ++clockSeconds; });
                                 analytics.CustomEvent("GameOver", {{"Score", 12}});
                             }}),
    [](const ::testing::TestParamInfo<Writer>& p_info) { return std::string(p_info.param.name); });

} // namespace
