/*
 * Tests that a player record survives the trip through JSON, UTF-16LE, AES-256 and Base64 to disk
 * and back, and that bad, unreadable or half-written saves end in a defined state. Most tests use
 * one fixture that pins the clock and gives each test its own folder, then save or plant a file,
 * load it, and compare the load result, the record, the log and any file set aside. The clock and
 * the step hook are process-wide, so the fixture clears both after each test. The last tests need
 * no save file and check key length, Base64, the keychain and the record's arithmetic.
 */
#include "core/SaveFile.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include "core/CryptoSystem.h"
#include "core/KeychainWrapper.h"
#include "core/SaveCodec.h"
#include "core/Utils.h"
#include "platform/runtime/Log.h"

namespace Tavvik {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "k7#Qm2vR9xLp4TzW8bNc1YhJ6sGd3FaE"; // 32 bytes, test only
// The whole suite leans on this pinned second: kFreshJson holds it plus 180 as 1577836980, the
// 2038 test repeats that number, and set-aside files carry it in their names. Change one and the
// others must follow.
constexpr int kNow = 1577836800;

// Compared byte for byte, so key order, spacing and number style all count: an empty float is 0.0,
// not 0. A field added to the record must be added here at the place where the codec writes it.
const std::string kFreshJson =
    R"({"m_localNotificationReminderAsked":false,"m_animationSkinUnlocked":[],"m_newSkin":0,)"
    R"("m_missionDifficulty":0,"m_missionCount":0,"m_minigameDifficulty":0,"m_minigameFailCount":0,)"
    R"("m_consecutivePlay":0,"m_adWatchCount":0,"m_shareCount":0,"m_playTime":0,"m_currencyCount":0,)"
    R"("m_deadCount":0,"m_lastSession":0,"m_missionTimerCount":0,"m_gameCounter":0,"m_giftCounter":0,)"
    R"("m_adRewardCounter":0,"m_currency":0,"m_bestScore":0,"m_skins":[1],"m_skinSelected":0,)"
    R"("m_nextGiftTimestamp":1577836980,"m_randomSelection":false,"m_mission":{"m_gameCount":0,)"
    R"("m_missionDataIndex":0,"m_progression":0.0,"m_progressionPrevious":0.0,"m_new":false,)"
    R"("m_difficulty":0,"m_conditionSkin":0,"m_conditionAction":0,"m_number":0},"m_missionStack":[],)"
    R"("m_adRewardStack":[],"m_minigameCount":0,"m_musicMute":false,"m_sfxMute":false})";

// A file that cannot be opened reads as an empty string, so callers that need a file check for
// that separately.
std::string ReadAll(const fs::path& p_path) {
    std::ifstream in(p_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const fs::path& p_path, const std::string& p_text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and a
    // following load sees the whole text.
    std::ofstream(p_path, std::ios::binary) << p_text;
}

// Runs a shell command line, pipes included, and returns its standard output. A failed start gives
// an empty string and the exit status is dropped, so a failing tool shows up as output that
// differs from the expected text.
std::string RunCommand(const std::string& p_command) {
    std::string out;
    FILE* pipe = ::popen(p_command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    // Appending by count rather than as a C string keeps zero bytes, which UTF-16 output has after
    // each ASCII letter.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

std::string Hex(const std::string& p_bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a byte above 127 in a signed char would shift to a negative
    // index. The letter k, 0x6b, becomes "6b".
    for (unsigned char c : p_bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// A record with every kind of field away from its default, non-ASCII text included.
UserData FullRecord() {
    UserData u;
    u.m_localNotificationReminderAsked = true;
    u.m_animationSkinUnlocked = {1003, 12};
    // This is the highest balance AddCurrency allows. A larger one would risk being corrected at
    // load, and the round trip expects a plain Loaded.
    u.m_currency = 99'999'999;
    u.m_currencyCount = INT_MAX;
    u.m_bestScore = -1;
    u.m_skins = {1, 2, 1001, 2001};
    u.m_randomSelection = true;
    Mission m;
    m.m_gameCount = 3;
    m.m_missionDataIndex = 7;
    m.m_progression = 0.1f;
    m.m_progressionPrevious = 1234.5f;
    m.m_new = true;
    m.m_number = 12;
    u.m_mission = m;
    for (int i = 0; i < 20; ++i) {
        MissionData d;
        d.m_index = i + 1;
        // The first entry mixes an accent, quotes, a Chinese character, an emoji that needs two
        // UTF-16 units, and a backslash followed by n. The backslash is a real character here, not
        // a line break, so JSON must write it doubled.
        d.m_text = i == 0 ? "mission.été \"vol\" 飞 🐦\\n" : "mission.collect";
        d.m_goal = MissionGoal::Goal5;
        d.m_goalValues = {5, 10, 20, 40, 80};
        d.m_type = MissionType::Session;
        d.m_conditionContext = i % 2 == 0;
        u.m_missionStack.push_back(d);
    }
    u.m_adRewardStack = {50, 100};
    u.m_sfxMute = true;
    return u;
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must run before any record is built, because a new UserData takes its gift time from
        // this clock.
        Utils::SetClock(
            [] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); });
        path = (folder / "user.dat").string();
    }
    void TearDown() override {
        // A hook left behind would interrupt saves in later tests, and both hooks and clocks set
        // by tests may refer to local variables that are gone by then.
        SaveFile::SetStepHook(nullptr);
        Utils::SetClock(nullptr);
    }
    // Lists the set-aside files by name prefix; rfind with position 0 matches only at the start.
    // Directory order is unspecified, so callers must not rely on the order of the result.
    std::vector<fs::path> BadFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind("user.dat.bad-", 0) == 0)
                out.push_back(e.path());
        return out;
    }
    TestSupport::TempFolder folder{"save"};
    std::string path;
};

TEST_F(SaveFileTest, FreshRecordHasTheFirstStartValues) {
    UserData u;
    EXPECT_EQ(u.m_skins, std::vector<int>{1});
    EXPECT_EQ(u.m_currency, 0);
    EXPECT_EQ(u.m_nextGiftTimestamp, kNow + 180);
    // In memory the mission is absent, yet the JSON below holds a full mission object with default
    // values.
    EXPECT_FALSE(u.m_mission.has_value());
    EXPECT_EQ(SaveCodec::ToJson(u), kFreshJson);
}

// The file decrypted by independent tools is exactly the JSON we expect.
TEST_F(SaveFileTest, OpensslAndIconvReadTheFileBackByteForByte) {
    UserData u;
    ASSERT_FALSE(fs::exists(path));
    ASSERT_TRUE(SaveFile::Save(u, path, kKey));
    std::string text = ReadAll(path);
    ASSERT_FALSE(text.empty());
    // The text is one unbroken Base64 line, which is why the openssl calls below pass -A along
    // with -a.
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    // ECB mode takes no initialisation vector, so the key in hex is all openssl needs. It also
    // strips the standard block padding, so a change of mode, padding or text encoding on our side
    // breaks this comparison.
    std::string decoded = RunCommand("openssl enc -d -aes-256-ecb -K " + Hex(kKey) + " -a -A -in " +
                                     path + " | iconv -f UTF-16LE -t UTF-8");
    EXPECT_EQ(decoded, kFreshJson);

    // Non-ASCII text through the same tools: UTF-16 without a byte-order mark.
    UserData full = FullRecord();
    ASSERT_TRUE(SaveFile::Save(full, path, kKey));
    std::string raw =
        RunCommand("openssl enc -d -aes-256-ecb -K " + Hex(kKey) + " -a -A -in " + path);
    ASSERT_GE(raw.size(), 2u);
    // The explicit length 2 keeps the zero byte in the expected string. An opening brace in
    // UTF-16LE is 7B 00, whereas a byte-order mark would put FF FE here.
    EXPECT_EQ(raw.substr(0, 2), std::string("{\0", 2));
    decoded = RunCommand("openssl enc -d -aes-256-ecb -K " + Hex(kKey) + " -a -A -in " + path +
                         " | iconv -f UTF-16LE -t UTF-8");
    EXPECT_EQ(decoded, SaveCodec::ToJson(full));
    EXPECT_NE(decoded.find(R"("m_text":"mission.été \"vol\" 飞 🐦\\n")"), std::string::npos);
    // Floats are written in their short form: 0.1f must not appear as the longer decimal expansion
    // of its stored value.
    EXPECT_NE(decoded.find(R"("m_progression":0.1,"m_progressionPrevious":1234.5,)"),
              std::string::npos);
}

TEST_F(SaveFileTest, RoundTripKeepsEveryField) {
    UserData full = FullRecord();
    ASSERT_TRUE(SaveFile::Save(full, path, kKey));
    UserData loaded;
    EXPECT_EQ(SaveFile::Load(loaded, path, kKey), SaveFile::LoadResult::Loaded);
    // Comparing the JSON of both records covers each field the codec writes without naming them
    // one by one.
    EXPECT_EQ(SaveCodec::ToJson(loaded), SaveCodec::ToJson(full));
    EXPECT_EQ(loaded.m_missionStack, full.m_missionStack);
    ASSERT_TRUE(loaded.m_mission);
    // Exact equality is intended: the short text 0.1 must read back to the very same float.
    EXPECT_EQ(loaded.m_mission->m_progression, 0.1f);
}

TEST_F(SaveFileTest, EmptyMissionIsWrittenWithDefaultsAndLoadsAsOne) {
    UserData u;
    ASSERT_TRUE(SaveFile::Save(u, path, kKey));
    UserData loaded;
    ASSERT_EQ(SaveFile::Load(loaded, path, kKey), SaveFile::LoadResult::Loaded);
    // The round trip is not symmetric here: an absent mission comes back as a present one with
    // defaults, so code that loads a save cannot take a present mission as a sign that one was
    // under way.
    ASSERT_TRUE(loaded.m_mission.has_value());
    EXPECT_EQ(loaded.m_mission->m_missionDataIndex, 0);
    EXPECT_EQ(loaded.m_mission->m_progression, 0.f);
    EXPECT_FALSE(loaded.m_mission->m_new);
}

// Present keys replace, absent keys keep, unknown keys are ignored, nested objects fill in place.
TEST_F(SaveFileTest, LoadingFillsTheRecordKeyByKey) {
    UserData u;
    u.m_currency = 5;
    // The mission must exist beforehand with a number of its own; the JSON sets only m_gameCount,
    // so the 9 surviving shows that the object is merged and not rebuilt.
    u.m_mission = Mission{};
    u.m_mission->m_number = 9;
    SaveCodec::FromJson(
        R"({"m_bestScore":77,"m_skins":[4,5],"unknown":{"x":[1]},"m_mission":{"m_gameCount":2},)"
        R"("m_missionStack":[{"m_index":3,"m_goal":42}],"m_musicMute":true})",
        u);
    EXPECT_EQ(u.m_bestScore, 77);
    EXPECT_EQ(u.m_currency, 5);
    // Lists are replaced, not extended: the default skin 1 is gone.
    EXPECT_EQ(u.m_skins, (std::vector<int>{4, 5}));
    EXPECT_EQ(u.m_mission->m_gameCount, 2);
    EXPECT_EQ(u.m_mission->m_number, 9);
    ASSERT_EQ(u.m_missionStack.size(), 1u);
    EXPECT_EQ(u.m_missionStack[0].m_index, 3);
    EXPECT_EQ(static_cast<int>(u.m_missionStack[0].m_goal), 42);
    EXPECT_TRUE(u.m_musicMute);
    EXPECT_EQ(u.m_nextGiftTimestamp, kNow + 180);
}

TEST_F(SaveFileTest, AValueOfTheWrongTypeCostsOnlyThatValue) {
    struct Case {
        const char* json;
        const char* where;
    };
    // Each report starts with the path to the bad value, list positions counted from 0, then a
    // colon and a space. The cases also fix how strict the types are: 0 is no boolean and 1.5 is
    // no integer.
    const Case cases[] = {{R"({"m_missionStack":[{"m_index":1},{"m_goal":"x","m_index":7}]})",
                           "m_missionStack[1].m_goal: "},
                          {R"({"m_mission":{"m_new":0,"m_number":4}})", "m_mission.m_new: "},
                          {R"({"m_skins":[1,true]})", "m_skins[1]: "},
                          {R"({"m_currency":1.5})", "m_currency: "},
                          {R"({"m_nextGiftTimestamp":"soon"})", "m_nextGiftTimestamp: "}};
    for (const Case& c : cases) {
        UserData u;
        u.m_bestScore = 12; // stands for every field the file does not spoil
        SaveCodec::Problems problems = SaveCodec::FromJson(c.json, u);
        ASSERT_EQ(problems.damaged.size(), 1u) << c.json;
        EXPECT_EQ(problems.damaged[0].rfind(c.where, 0), 0u) << problems.damaged[0];
        EXPECT_EQ(u.m_bestScore, 12);
    }
    // The good neighbours of a bad value are read.
    UserData u;
    SaveCodec::FromJson(
        R"({"m_missionStack":[{"m_index":1},{"m_goal":"x","m_index":7}],)"
        R"("m_mission":{"m_new":0,"m_number":4},"m_skins":[1,true],"m_currency":9})",
        u);
    ASSERT_EQ(u.m_missionStack.size(), 2u);
    EXPECT_EQ(u.m_missionStack[1].m_index, 7);
    // An object with one bad field stays in its list, and that field keeps its default. The skins
    // below end as just 1, since the bad plain element adds nothing.
    EXPECT_EQ(u.m_missionStack[1].m_goal, MissionGoal::Survive);
    EXPECT_EQ(u.m_mission->m_number, 4);
    EXPECT_EQ(u.m_skins, std::vector<int>{1});
    EXPECT_EQ(u.m_currency, 9);
    // Only a bad value inside the object is reported and skipped. A document that is not an object
    // at all throws, which a load turns into Corrupt.
    EXPECT_THROW(SaveCodec::FromJson(R"("text")", u), SaveFormatError);
}

// A save with one bad value: everything else loads, the bad value starts from its default, the
// damaged file is kept aside, and one warning names both.
TEST_F(SaveFileTest, OneBadFieldKeepsEveryOtherField) {
    UserData saved = FullRecord();
    std::string json = SaveCodec::ToJson(saved);
    const std::string good = "\"m_currency\":99999999";
    // Guards the edit below: if the codec wrote this number differently, find would return npos
    // and replace would throw instead of giving a clear failure.
    ASSERT_NE(json.find(good), std::string::npos);
    json.replace(json.find(good), good.size(), "\"m_currency\":\"lots\"");
    WriteAll(path, CryptoSystem::Encryption(json, kKey));
    UserData u;
    Engine::LogCapture log;
    EXPECT_EQ(SaveFile::Load(u, path, kKey), SaveFile::LoadResult::Repaired);
    // Turns the saved record into the expected one: the spoiled currency falls back to its default
    // of 0 and the rest must match.
    saved.m_currency = 0;
    EXPECT_EQ(SaveCodec::ToJson(u), SaveCodec::ToJson(saved));
    ASSERT_EQ(log.Count(Engine::LogLevel::Warning), 1);
    auto bad = BadFiles();
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_TRUE(log.Contains("m_currency"));
    EXPECT_TRUE(log.Contains(bad[0].string())) << log.lines[0].text;
}

// Values no play can make are brought into range at load, with one warning; the file stays.
TEST_F(SaveFileTest, OutOfRangeValuesAreBroughtIntoRangeOnce) {
    WriteAll(path, CryptoSystem::Encryption(
                       R"({"m_currency":-2147483648,"m_gameCounter":-5,"m_playTime":-1,)"
                       R"("m_bestScore":40,"m_lastSession":999})",
                       kKey));
    UserData u;
    Engine::LogCapture log;
    // Repaired covers two situations. A value of the wrong type also sets the file aside, while a
    // value merely out of range, as here, does not.
    EXPECT_EQ(SaveFile::Load(u, path, kKey), SaveFile::LoadResult::Repaired);
    EXPECT_EQ(u.m_currency, 0);
    EXPECT_EQ(u.m_gameCounter, 0);
    EXPECT_EQ(u.m_playTime, 0);
    // The upper bound is 366, so 999 comes down to it, while the negative counters come up to 0.
    // Four corrections still make a single warning.
    EXPECT_EQ(u.m_lastSession, 366);
    EXPECT_EQ(u.m_bestScore, 40);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("m_currency"));
    EXPECT_TRUE(BadFiles().empty());
}

// Counters at the top of the int range stay there: progress never wraps negative.
TEST(UserRecord, CountersSaturate) {
    int counter = INT_MAX - 1;
    UserData::AddSaturating(counter, 5);
    EXPECT_EQ(counter, INT_MAX);
    // The amount is 64 bits wide, and INT_MAX plus LLONG_MAX would overflow even that, so the
    // limit has to be checked without simply adding the two.
    UserData::AddSaturating(counter, LLONG_MAX);
    EXPECT_EQ(counter, INT_MAX);
    counter = INT_MIN + 1;
    UserData::AddSaturating(counter, -3);
    EXPECT_EQ(counter, INT_MIN);
}

// Times are 64-bit: a gift due after 2038 is written as a plain JSON number and read back, and a
// file from before (a 32-bit number) still loads.
TEST_F(SaveFileTest, TimesAfter2038SurviveTheSave) {
    const std::int64_t later = 4102444800; // 2100-01-01
    // Replaces the fixture's clock, and must come before the record below is built. The chosen
    // second is beyond 2147483647, the largest 32-bit value.
    Utils::SetClock(
        [&] { return std::chrono::system_clock::time_point(std::chrono::seconds(later)); });
    EXPECT_EQ(Utils::Timestamp(), later);
    UserData u;
    EXPECT_EQ(u.m_nextGiftTimestamp, later + 180);
    std::string json = SaveCodec::ToJson(u);
    EXPECT_NE(json.find("\"m_nextGiftTimestamp\":4102444980,"), std::string::npos) << json;
    UserData back;
    // An empty problem list means that the 64-bit number was accepted as the right type, not
    // skipped with the default left in place.
    EXPECT_TRUE(SaveCodec::FromJson(json, back).empty());
    EXPECT_EQ(back.m_nextGiftTimestamp, later + 180);
    EXPECT_TRUE(SaveCodec::FromJson(kFreshJson, back).empty());
    EXPECT_EQ(back.m_nextGiftTimestamp, 1577836980);
}

// A save we may not read is ours neither to move nor to replace: it stays byte for byte, the game
// says so once and plays without saving.
TEST_F(SaveFileTest, AnUnreadableSaveIsLeftInPlaceAndNeverReplaced) {
    const std::string text = SaveFile::Encode(FullRecord(), kKey);
    WriteAll(path, text);
    fs::permissions(path, fs::perms::none);
    // The folder stays open to everyone, so the child can reach the file and could write beside
    // it. A refused save then comes from the save rules and not from folder rights.
    fs::permissions(folder, fs::perms::all);
    // The game runs in a child process as a user without the right to read the file (root reads
    // everything, so a root test runs it as nobody).
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Test assertions made in the child would not reach the parent, so it counts failed checks and
    // returns the count as its exit code. Leaving through _exit skips destructors and exit
    // handlers, so the child does not delete the folder the parent still uses.
    if (child == 0) {
        // The group must change first, because after setuid the process has no right to change it.
        // Exit code 100 marks a failed switch, apart from the small counts of failed checks.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        UserData u;
        Engine::LogCapture log;
        int failures = 0;
        failures += SaveFile::Load(u, path, kKey) != SaveFile::LoadResult::Unreadable;
        failures += SaveCodec::ToJson(u) != kFreshJson;
        // Save returns true on success, so a success counts as a failure here. The second call
        // checks that repeated saves stay refused and add no further warning.
        failures += SaveFile::Save(u, path, kKey);
        failures += SaveFile::Save(u, path, kKey);
        failures += log.Count(Engine::LogLevel::Warning) != 1;
        failures += !log.Contains("plays without saving");
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks failed in the unprivileged player";
    EXPECT_TRUE(BadFiles().empty());
    // The parent may be an ordinary user too, so it needs its read right back before comparing the
    // bytes.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadAll(path), text);
}

// Every damaged save: defaults stand, one warning, the bad file is kept aside, the load goes on.
TEST_F(SaveFileTest, DamagedSavesStartFromDefaultsAndKeepTheBadFile) {
    const std::string otherKey = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* name;
        std::string content;
    };
    // The cases fail at different stages. QUJD decodes to 3 bytes, less than one 16-byte cipher
    // block. The cut text of 64 characters decodes to 48 bytes, three whole blocks, so its length
    // alone does not give it away. "{}x" is 3 bytes and leaves half a UTF-16 unit, and 00 D8 is
    // the first half of a surrogate pair without its second.
    const Case cases[] = {
        {"not Base64", "this is not base64!"},
        {"too short to decrypt", "QUJD"},
        {"wrong key", CryptoSystem::Encryption(kFreshJson, otherKey)},
        {"truncated cipher text", CryptoSystem::Encryption(kFreshJson, kKey).substr(0, 64)},
        {"not JSON", CryptoSystem::Encryption("{\"m_currency\":", kKey)},
        {"not an object", CryptoSystem::Encryption("[1,2]", kKey)},
        {"odd UTF-16", CryptoSystem::Base64Encode(CryptoSystem::EncryptionBytes("{}x", kKey))},
        {"lone surrogate", CryptoSystem::Base64Encode(
                               CryptoSystem::EncryptionBytes(std::string("\x00\xD8", 2), kKey))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still, so a bad file left from the previous case would claim the
        // expected name and also spoil the count of one.
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteAll(path, c.content);
        UserData u;
        Engine::LogCapture log;
        EXPECT_EQ(SaveFile::Load(u, path, kKey), SaveFile::LoadResult::Corrupt);
        EXPECT_EQ(SaveCodec::ToJson(u), kFreshJson);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.lines.size(), 1u);
        // The warning must never carry the key, whatever stage failed.
        EXPECT_FALSE(log.Contains(kKey));
        EXPECT_FALSE(fs::exists(path));
        auto bad = BadFiles();
        ASSERT_EQ(bad.size(), 1u);
        EXPECT_EQ(bad[0].filename(), "user.dat.bad-" + std::to_string(kNow));
        EXPECT_TRUE(log.Contains(bad[0].string())) << log.lines[0].text; // the warning says where
        EXPECT_EQ(ReadAll(bad[0]), c.content);
    }
}

TEST_F(SaveFileTest, BadFilesAreNeverOverwritten) {
    for (int i = 0; i < 3; ++i) {
        // All three loads happen in the same pinned second and so want the same set-aside name;
        // each must still get a name of its own.
        WriteAll(path, "damaged " + std::to_string(i));
        UserData u;
        Engine::LogCapture log;
        EXPECT_EQ(SaveFile::Load(u, path, kKey), SaveFile::LoadResult::Corrupt);
    }
    auto bad = BadFiles();
    ASSERT_EQ(bad.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& p : bad)
        contents.push_back(ReadAll(p));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"damaged 0", "damaged 1", "damaged 2"}));
}

TEST_F(SaveFileTest, NoFileOrEmptyFileIsNoSave) {
    UserData u;
    Engine::LogCapture log;
    EXPECT_EQ(SaveFile::Load(u, path, kKey), SaveFile::LoadResult::NoSave);
    // An empty file counts as no save, not as a damaged one: no warning and nothing set aside.
    WriteAll(path, "");
    EXPECT_EQ(SaveFile::Load(u, path, kKey), SaveFile::LoadResult::NoSave);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(BadFiles().empty());
    EXPECT_EQ(SaveCodec::ToJson(u), kFreshJson);
}

// A crash after any step of a save leaves the old or the new record, never a broken file; the
// next save goes through over whatever was left behind.
TEST_F(SaveFileTest, InterruptedSaveLeavesALoadableFile) {
    using Step = SaveFile::Step;
    struct Case {
        Step step;
        bool newRecord;
    };
    // The rename is the turning point: stopped at any step before it, the old record of 100 is
    // still in place; from it on, the new record of 200 is.
    const Case cases[] = {{Step::Open, false},     {Step::WritePart, false}, {Step::Write, false},
                          {Step::Flush, false},    {Step::Close, false},     {Step::Rename, true},
                          {Step::SyncFolder, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        UserData before;
        before.m_currency = 100;
        SaveFile::SetStepHook(nullptr);
        ASSERT_TRUE(SaveFile::Save(before, path, kKey));
        UserData after = before;
        after.m_currency = 200;
        SaveFile::SetStepHook([&](Step p_step) { return p_step == c.step; });
        // Returns false for each step, even after the rename, so a false result does not prove
        // that the old record is still on disk.
        EXPECT_FALSE(SaveFile::WriteAtomic(path, SaveFile::Encode(after, kKey)));
        SaveFile::SetStepHook(nullptr);
        UserData loaded;
        ASSERT_EQ(SaveFile::Load(loaded, path, kKey), SaveFile::LoadResult::Loaded);
        EXPECT_EQ(loaded.m_currency, c.newRecord ? 200 : 100);
        // No cleanup happens in between: this save must cope with whatever temporary file the
        // interrupted one left.
        ASSERT_TRUE(SaveFile::Save(after, path, kKey));
        UserData again;
        ASSERT_EQ(SaveFile::Load(again, path, kKey), SaveFile::LoadResult::Loaded);
        EXPECT_EQ(again.m_currency, 200);
    }
}

TEST_F(SaveFileTest, FailedWriteKeepsThePreviousSaveAndSaysSo) {
    UserData u;
    u.m_currency = 1;
    ASSERT_TRUE(SaveFile::Save(u, path, kKey));
    // The temporary file's name is taken by a folder: the write cannot start.
    fs::create_directories(path + ".tmp-" + std::to_string(::getpid()));
    Engine::LogCapture log;
    u.m_currency = 2;
    EXPECT_FALSE(SaveFile::Save(u, path, kKey));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
    UserData loaded;
    // The name must match the one the save builds from its path and the process id. If that scheme
    // changes, the folder blocks nothing and the save above succeeds.
    fs::remove_all(path + ".tmp-" + std::to_string(::getpid()));
    ASSERT_EQ(SaveFile::Load(loaded, path, kKey), SaveFile::LoadResult::Loaded);
    EXPECT_EQ(loaded.m_currency, 1);
}

TEST(SaveKey, OnlyAKeyOf32BytesInUtf8IsAccepted) {
    struct Case {
        std::string key;
        bool ok;
    };
    std::string accented; // 16 two-byte letters: 32 bytes, 16 characters
    for (int i = 0; i < 16; ++i)
        accented += "é";
    // Length is counted in bytes: the accented key passes with 16 characters, while 16 plain
    // letters are refused.
    const Case cases[] = {
        {std::string(32, 'a'), true},  {accented, true}, {std::string(31, 'a'), false},
        {std::string(33, 'a'), false}, {"", false},      {std::string(16, 'a'), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.size());
        if (c.ok) {
            EXPECT_EQ(CryptoSystem::Decryption(CryptoSystem::Encryption("{}", c.key), c.key), "{}");
        } else {
            try {
                CryptoSystem::Encryption("{}", c.key);
                ADD_FAILURE() << "accepted a bad key";
            } catch (const ConfigurationError& e) {
                // Searching for an empty string always finds it at position 0, so the check that
                // the message does not reveal the key makes sense only for a key with content.
                if (!c.key.empty()) {
                    EXPECT_EQ(std::string(e.what()).find(c.key), std::string::npos);
                }
                EXPECT_NE(std::string(e.what()).find("32 bytes"), std::string::npos);
            }
        }
    }
}

TEST(SaveKey, Base64IsStandardAndToleratesOnlyWhitespace) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    // The last pair covers the two symbols that differ between Base64 alphabets: FB FF splits into
    // the six-bit values 62, 63 and 60, written +, / and 8.
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xfb\xff", "+/8="}};
    for (const Case& c : cases) {
        EXPECT_EQ(CryptoSystem::Base64Encode(c.bytes), c.text);
        EXPECT_EQ(CryptoSystem::Base64Decode(c.text), c.bytes);
    }
    EXPECT_EQ(CryptoSystem::Base64Decode("Zm9v\r\nZg==\n"), "foof");
    // In turn: a group cut short, a symbol from the URL alphabet, padding after a full group, too
    // few symbols before the padding, and data after the padding.
    for (const char* bad : {"Zm9", "Zm-v", "Zm9v=", "Z===", "Zg==Zg=="})
        EXPECT_THROW(CryptoSystem::Base64Decode(bad), SaveFormatError) << bad;
}

TEST(Keychain, DesktopHasNoStore) {
    // Without a store both calls report failure by their return values, so callers must be ready
    // for a missing value.
    EXPECT_FALSE(KeychainWrapper::SetValue("text", "save"));
    EXPECT_FALSE(KeychainWrapper::GetValue("save").has_value());
}

TEST(UserRecord, AddCurrencyDoublesWithSkin2001AndClampsTheBalance) {
    struct Case {
        int start;
        int amount;
        bool doubleSkin;
        int currency;
        int total;
    };
    // The balance is held between 0 and 99,999,999, but the running total takes the full amount
    // after doubling: 99,999,990 plus a doubled 20 stops at the limit while the total gains 40. A
    // debit of 30 from 10 leaves 0 and a total of -30. Doubling INT_MAX must stop at INT_MAX and
    // not wrap negative.
    const Case cases[] = {{0, 1, false, 1, 1},
                          {0, 1, true, 2, 2},
                          {99'999'990, 20, false, 99'999'999, 20},
                          {99'999'990, 20, true, 99'999'999, 40},
                          {10, -30, false, 0, -30},
                          {0, INT_MAX, true, 99'999'999, INT_MAX}};
    for (const Case& c : cases) {
        UserData u;
        u.m_currency = c.start;
        if (c.doubleSkin)
            u.m_skins.push_back(2001);
        u.AddCurrency(c.amount);
        EXPECT_EQ(u.m_currency, c.currency) << c.start << " + " << c.amount;
        EXPECT_EQ(u.m_currencyCount, c.total) << c.start << " + " << c.amount;
    }
}

TEST(UserRecord, PathIsTheDataFolderWithUserDat) {
    // The folder is given with its closing slash, and the path must not end up with two.
    UserData::SetDataFolder("/some/folder/");
    EXPECT_EQ(UserData::Path(), "/some/folder/user.dat");
}

} // namespace
} // namespace Tavvik
