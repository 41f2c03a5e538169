/*
 * Drives the game's root object through start-up, events, pause and reset, and checks the player's
 * record both in memory and as written to the encrypted save file. The fixture gives each test its
 * own data folder and runtime; StartGame places the key holder and then the game, and Saved reads
 * the file back with the same key. Many tests delete the file first, so that its return proves a
 * save. Later tests cover the singleton base, the built program run as a separate process, and the
 * configuration asset loaded from a temporary content root.
 */
#include "core/Game.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/CryptoSystem.h"
#include "core/GameData.h"
#include "core/LanguageManager.h"
#include "core/NotificationSystem.h"
#include "core/SaveCodec.h"
#include "core/SaveFile.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "support/TempFolder.h"

namespace Tavvik {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "Zq8#tLw2Xv9Rk4Pm7Yb1Nc6Hd3Gf5Js0"; // test only

// A runtime, a data folder of its own and the key holder, as the first scene sets them up.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv(CryptoSystem::KeyVariable);
        // Must be set before StartGame, because the game loads its save while it is being added.
        UserData::SetDataFolder(folder.string());
        path = folder / "user.dat";
        runtime = std::make_unique<Engine::Runtime>();
        // This hook is static and outlives the runtime, so it is cleared before and after each
        // test.
        Game::isGameOver = nullptr;
    }
    void TearDown() override {
        // The runtime and its objects go first, while the data folder still exists.
        runtime.reset();
        Game::isGameOver = nullptr;
        ::unsetenv(CryptoSystem::KeyVariable);
    }
    Game* StartGame(const std::string& p_key = kKey) {
        Engine::GameObject* object = Engine::GameObject::Create("Game");
        // The key holder is added and given its key before the game, because adding Game already
        // reads the key and throws when it is unusable.
        object->AddComponent<CryptoSystem>()->m_keyLocal = p_key;
        return object->AddComponent<Game>();
    }
    // Opens the file with kKey, so it suits only tests that started the game with the default key.
    // A failed load is reported as a test failure, but a record is still returned.
    UserData Saved() {
        UserData u;
        EXPECT_EQ(SaveFile::Load(u, path.string(), kKey), SaveFile::LoadResult::Loaded);
        return u;
    }
    TestSupport::TempFolder folder{"game"};
    fs::path path;
    std::unique_ptr<Engine::Runtime> runtime;
};

TEST_F(GameTest, FirstStartWritesTheFileAtTheFirstSave) {
    Game* game = StartGame();
    EXPECT_EQ(Game::Instance(), game);
    EXPECT_EQ(Engine::Application::targetFrameRate, 60);
    EXPECT_TRUE(game->gameObject()->dontDestroyOnLoad());
    EXPECT_EQ(Game::User().m_skins, std::vector<int>{1});
    // The first mission is drawn at start-up, and drawing a mission saves.
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(Saved().m_skins, std::vector<int>{1});
    ASSERT_TRUE(Saved().m_mission.has_value());
    EXPECT_EQ(Saved().m_mission->m_missionDataIndex, 1);
    // With the file gone, its presence afterwards shows which call wrote it: resuming (false) must
    // write nothing, pausing (true) must save.
    fs::remove(path);
    runtime->SendApplicationPause(false);
    EXPECT_FALSE(fs::exists(path));
    runtime->SendApplicationPause(true);
    ASSERT_TRUE(fs::exists(path));
}

TEST_F(GameTest, StartUpLoadsTheSave) {
    UserData stored;
    stored.m_currency = 1234;
    stored.m_bestScore = 99;
    // Written with the key StartGame uses by default; under another key the game could not read
    // it.
    ASSERT_TRUE(SaveFile::Save(stored, path.string(), kKey));
    StartGame();
    EXPECT_EQ(Game::User().m_currency, 1234);
    EXPECT_EQ(Game::User().m_bestScore, 99);
}

TEST_F(GameTest, DamagedSaveStartsFreshAndStartUpGoesOn) {
    std::ofstream(path) << "not a save";
    // Clears the language left by earlier tests, so a known language at the end must come from
    // this start-up.
    LanguageManager::Reset();
    // The capture has to exist before the game starts, since the warning is logged during
    // start-up.
    Engine::LogCapture log;
    StartGame();
    EXPECT_EQ(Game::User().m_currency, 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
    // The damaged file is set aside under a name ending in the current second. The clock may tick
    // between the load and this check, so the second before is accepted too: a file named with 99
    // is still found when the clock shows 100.
    EXPECT_TRUE(fs::exists(folder / ("user.dat.bad-" + std::to_string(Utils::Timestamp()))) ||
                fs::exists(folder / ("user.dat.bad-" + std::to_string(Utils::Timestamp() - 1))));
    // The texts were loaded after the failed load.
    EXPECT_NE(LanguageManager::CurrentLanguage(), SystemLanguage::Unknown);
    LanguageManager::Reset();
}

TEST_F(GameTest, ASecondAppRootRemovesItselfAndTheRecordSurvives) {
    Game* first = StartGame();
    Game::User().m_currency = 42;
    // A Ref turns empty when its object is destroyed, so it can still be tested after the frame; a
    // plain pointer would dangle.
    Engine::Ref<Game> second(StartGame());
    runtime->Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(Game::Instance(), first);
    EXPECT_EQ(Game::User().m_currency, 42);
    // The copy never subscribed: one save per event, from the first app root.
    NotificationSystem::Publish(ShareScoreEvent{});
    // Had the second game subscribed as well, the count would be 2.
    EXPECT_EQ(Game::User().m_shareCount, 1);
}

TEST_F(GameTest, EventsUpdateTheRecordAndSave) {
    StartGame();
    struct Case {
        const char* name;
        std::function<void()> publish;
        // Reads the counter the event should change. It is null for events that change no counter
        // and are expected only to save.
        std::function<int(const UserData&)> field;
        // The expected increase and not the final value, since all rows run against one record and
        // the counters keep growing. A run of 12.9 seconds adds 12.
        int change;
    };
    const Case cases[] = {
        {"WatchAd", [] { NotificationSystem::Publish(WatchAdEvent(AdType::Currency, 0)); },
         [](const UserData& u) { return u.m_adWatchCount; }, 1},
        {"ShareScore", [] { NotificationSystem::Publish(ShareScoreEvent{}); },
         [](const UserData& u) { return u.m_shareCount; }, 1},
        {"ShareSkin", [] { NotificationSystem::Publish(ShareSkinEvent{}); },
         [](const UserData& u) { return u.m_shareCount; }, 1},
        {"GameOver counts", [] { NotificationSystem::Publish(GameOverEvent(50, true, 3, 12.9f)); },
         [](const UserData& u) { return u.m_gameCounter; }, 1},
        {"GameOver adds whole seconds",
         [] { NotificationSystem::Publish(GameOverEvent(50, false, 3, 12.9f)); },
         [](const UserData& u) { return u.m_playTime; }, 12},
        {"PurchaseCurrency", [] { NotificationSystem::Publish(PurchaseCurrencyEvent{}); }, nullptr,
         0},
        {"SkinSelection", [] { NotificationSystem::Publish(SkinSelectionEvent{}); }, nullptr, 0},
        {"NewSkin",
         [] { NotificationSystem::Publish(NewSkinEvent(SkinUnlockType::Special, 1001)); }, nullptr,
         0},
        {"MissionUpdate", [] { NotificationSystem::Publish(MissionUpdateEvent{}); }, nullptr, 0},
        {"DisplayCollection", [] { NotificationSystem::Publish(DisplayCollectionEvent{}); },
         nullptr, 0},
        {"AudioMute", [] { NotificationSystem::Publish(AudioMuteEvent{}); }, nullptr, 0},
        {"CurrencyUpdate outside a run", [] { NotificationSystem::Publish(CurrencyUpdateEvent{}); },
         nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the row before, so the file found below was written by this event.
        fs::remove(path);
        Game::User().m_currency += 1; // a change only a save can carry to the file
        int before = c.field ? c.field(Game::User()) : 0;
        c.publish();
        if (c.field) {
            EXPECT_EQ(c.field(Game::User()), before + c.change);
        }
        ASSERT_TRUE(fs::exists(path));
        // Comparing the JSON of both records covers every stored field at once, not just the
        // counter of this row.
        EXPECT_EQ(SaveCodec::ToJson(Saved()), SaveCodec::ToJson(Game::User()));
    }
}

TEST_F(GameTest, BestScoreChangesOnlyWithANewBest) {
    StartGame();
    Game::User().m_bestScore = 70;
    NotificationSystem::Publish(GameOverEvent(50, false, 0, 1.f));
    EXPECT_EQ(Game::User().m_bestScore, 70);
    NotificationSystem::Publish(GameOverEvent(90, true, 0, 1.f));
    EXPECT_EQ(Game::User().m_bestScore, 90);
    EXPECT_EQ(Saved().m_bestScore, 90);
}

TEST_F(GameTest, CoinsDuringARunAreWrittenAtItsEnd) {
    StartGame();
    bool over = false;
    // The lambda captures nothing, so it reaches the local flag through a static pointer. The
    // pointer dangles once the test returns, which is why TearDown must clear the hook.
    static bool* s_over = nullptr;
    s_over = &over;
    Game::isGameOver = [] { return *s_over; };
    fs::remove(path); // written at start-up with the first mission
    Game::User().m_currency = 5;
    NotificationSystem::Publish(CurrencyUpdateEvent{});
    EXPECT_FALSE(fs::exists(path));
    over = true;
    // The same event is published again with only the flag changed, so the run's state alone
    // decides whether the file is written. The 5 coins set during the run arrive with this save.
    NotificationSystem::Publish(CurrencyUpdateEvent{});
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(Saved().m_currency, 5);
}

// The mission rules are reached through the hook they install: start-up and a reset both leave
// the player with a mission to play, and the reset's is saved with it.
TEST_F(GameTest, ResetStartsAFreshRecordAndSaves) {
    StartGame();
    ASSERT_NE(Game::User().MissionCurrent(), nullptr);
    Game::User().m_currency = 500;
    Game::ResetUser();
    EXPECT_EQ(Game::User().m_currency, 0);
    ASSERT_NE(Game::User().MissionCurrent(), nullptr);
    EXPECT_EQ(Saved().m_currency, 0);
    EXPECT_TRUE(Saved().m_mission.has_value());
}

TEST_F(GameTest, BadOrMissingKeyStopsStartUp) {
    // One key is far too short and the other, with 33 bytes, is a single byte too long, so both
    // sides of the required 32 are tried.
    for (const std::string& key : {std::string("short"), std::string(33, 'x')}) {
        try {
            StartGame(key);
            // Reached only when StartGame returned without throwing.
            ADD_FAILURE() << "started with a bad key";
        } catch (const ConfigurationError& e) {
            // The message must not contain the key, since errors end up in logs and on screens.
            EXPECT_EQ(std::string(e.what()).find(key), std::string::npos);
        }
        // The old runtime is destroyed first. Assigning alone would build the new one while the
        // old still existed, and two would be alive at once.
        runtime.reset();
        runtime = std::make_unique<Engine::Runtime>();
    }
    runtime.reset();
    runtime = std::make_unique<Engine::Runtime>();
    // No key holder at all: the singleton makes one, and it has no key.
    auto* object = Engine::GameObject::Create("Game");
    EXPECT_THROW(object->AddComponent<Game>(), ConfigurationError);
    // Covers all the attempts above: none of them may have left a save behind.
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(GameTest, EnvironmentKeyOverridesTheScene) {
    const std::string other = "Env0Key1For2The3Save4File5Test67";
    ::setenv(CryptoSystem::KeyVariable, other.c_str(), 1);
    // The scene's key has 30 bytes and would stop start-up by itself, so getting past this line
    // already shows that the environment's key was used.
    StartGame("this scene key is not 32 bytes");
    Game::SaveUser();
    UserData u;
    // Saved() would try kKey, so the file is opened here with the key from the environment.
    EXPECT_EQ(SaveFile::Load(u, path.string(), other), SaveFile::LoadResult::Loaded);
}

// ---- Singleton ----------------------------------------------------------------------------------

struct Lonely : Singleton<Lonely> {
    int tag = 0;
};

TEST(SingletonTest, FindsTheOneCreatesWhenNoneAndReplacesDuplicates) {
    Engine::Runtime runtime;
    auto* placed = Engine::GameObject::Create("Placed")->AddComponent<Lonely>();
    // The first access finds the placed component instead of making one, and renames its object
    // from "Placed" to the class name.
    EXPECT_EQ(Singleton<Lonely>::Instance(), placed);
    EXPECT_EQ(placed->gameObject()->name, "Lonely");

    // Forgets the known instance, so the next access has to search the scene again, where it now
    // meets two.
    Singleton<Lonely>::SetInstance(nullptr);
    Engine::GameObject::Create("Copy")->AddComponent<Lonely>();
    Engine::LogCapture log;
    Lonely* fresh = Singleton<Lonely>::Instance();
    // Must stop the test when nothing was logged, because the first line is read next.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, Engine::LogLevel::Error);
    EXPECT_EQ(log.lines[0].text, "Class Lonely exists multiple times in violation of singleton "
                                 "pattern. Destroying all copies");
    EXPECT_NE(fresh, placed);
    EXPECT_TRUE(fresh->gameObject()->dontDestroyOnLoad());
    EXPECT_EQ(fresh->gameObject()->name, "Lonely");
    // The old component can still be referenced here, because its removal takes effect only when
    // the next frame runs.
    Engine::Ref<Lonely> placedRef(placed);
    runtime.Frames(1);
    EXPECT_FALSE(placedRef);
    EXPECT_EQ(Singleton<Lonely>::Instance(), fresh);
    // Both the placed component and its copy are gone; only the replacement is left.
    EXPECT_EQ(runtime.FindObjectsOfType<Lonely>().size(), 1u);
}

// ---- the built game -----------------------------------------------------------------------------

std::string RunProgram(const std::string& p_command, int* p_status) {
    // Returns the program's standard output and error as one text, and its exit code through
    // p_status, or -1 when it did not exit normally.
    std::string out;
    FILE* pipe = ::popen((p_command + " 2>&1").c_str(), "r");
    char buffer[4096];
    // Reads until the pipe ends, so the program can finish writing before pclose waits for it.
    // append takes the count n because the buffer is not zero-terminated.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    int status = ::pclose(pipe);
    *p_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string SceneKey() {
    auto scene = nlohmann::json::parse(
        std::ifstream(fs::path(TAVVIK_CONTENT_DIR) / "scenes/SceneInit.json"));
    // Objects without components count as having an empty list. The first CryptoSystem found gives
    // the key; with none the result is empty, which the caller's length check catches.
    for (const auto& object : scene["objects"])
        for (const auto& component : object.value("components", nlohmann::json::array()))
            if (component.value("type", "") == "CryptoSystem")
                return component["m_keyLocal"];
    return {};
}

TEST(BuiltGame, HeadlessRunLeavesAValidSave) {
    TestSupport::TempFolder folder("run");
    int status = 0;
    // The graphics driver keeps a few strings to the end under the leak checker; not ours to judge
    // here.
    std::string out =
        RunProgram(std::string("env -u TAVVIK_SAVE_KEY ASAN_OPTIONS=detect_leaks=0 ") +
                       TAVVIK_BINARY + " --headless --frames 10 --data-dir " + folder.string(),
                   &status);
    EXPECT_EQ(status, 0) << out;
    // The program ran with the key variable removed from its environment, so its save must open
    // with the key written in the scene.
    std::string key = SceneKey();
    ASSERT_EQ(key.size(), 32u);
    UserData u;
    EXPECT_EQ(SaveFile::Load(u, (folder / "user.dat").string(), key), SaveFile::LoadResult::Loaded);
    EXPECT_EQ(u.m_skins, std::vector<int>{1});
}

TEST(BuiltGame, BadKeyExitsWithCode2AndNeverShowsIt) {
    TestSupport::TempFolder folder("run");
    int status = 0;
    std::string out = RunProgram(std::string("TAVVIK_SAVE_KEY=SecretButShort ") + TAVVIK_BINARY +
                                     " --headless --frames 1 --data-dir " + folder.string(),
                                 &status);
    EXPECT_EQ(status, 2) << out;
    // The message has to name the required length, while the key that was given must not appear
    // anywhere in the output.
    EXPECT_NE(out.find("32 bytes"), std::string::npos) << out;
    EXPECT_EQ(out.find("SecretButShort"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(folder / "user.dat"));
}

// ---- the configuration asset --------------------------------------------------------------------

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "assets");
        // Two entries share id 5 and one has id 2001, which the tests below depend on. The stream
        // closes at the end of the statement, before anything loads the file.
        std::ofstream(root / "assets/GameData.json") << R"({"type": "GameData", "m_skins": [
            {"m_name": "Starter", "m_id": 1, "m_availability": "Pay"},
            {"m_name": "Gold", "m_id": 2001, "m_availability": "Pay"},
            {"m_name": "Blue", "m_id": 5, "m_availability": "MiniGame"},
            {"m_name": "Blue again", "m_id": 5, "m_availability": "MiniGame"}],
          "m_missions": [{"m_index": 1, "m_text": "mission.collect", "m_goal": "Collect",
                          "m_goalValues": [5, 10, 20, 40, 80], "m_type": "Session"}]})";
        Engine::Resources::SetContentRoot(root);
    }
    // The content root is shared by the whole process, so the real one is put back for the tests
    // that follow.
    void TearDown() override { Engine::Resources::SetContentRoot(TAVVIK_CONTENT_DIR); }
    TestSupport::TempFolder root{"data"};
};

TEST_F(CatalogueTest, DataLoadsTheConfigurationAsset) {
    GameData& data = Game::Data();
    ASSERT_EQ(data.m_skins.size(), 4u);
    ASSERT_EQ(data.m_missions.size(), 1u);
    EXPECT_EQ(data.m_missions[0].m_goal, MissionGoal::Collect);
    EXPECT_EQ(data.m_missions[0].m_type, MissionType::Session);
    // A second call must return the same object, not another loaded copy, so references to it stay
    // usable.
    EXPECT_EQ(&Game::Data(), &data);
}

// Skin 2001 given to everyone doubles every gain without being in the player's list.
TEST_F(CatalogueTest, DoubleCurrencySkinCountsByTheOwnershipRule) {
    // A new record that was never given skin 2001: its presence in the catalogue is enough to turn
    // a gain of 3 into 6, in the balance and in the running count alike.
    UserData u;
    u.AddCurrency(3);
    EXPECT_EQ(u.m_currency, 6);
    EXPECT_EQ(u.m_currencyCount, 6);
}

TEST_F(CatalogueTest, SkinSelectedIsTheFirstCatalogueEntryOfTheId) {
    struct Case {
        int selected;
        bool random;
        const char* name;
    };
    // Id 5 appears twice, and "Blue" rather than "Blue again" shows that the first entry wins.
    // Random selection gives null even with a valid id, and the ids 0, 7 and -1 match no entry.
    const Case cases[] = {{5, false, "Blue"},
                          {5, true, nullptr},
                          {0, false, nullptr},
                          {7, false, nullptr},
                          {-1, false, nullptr}};
    for (const Case& c : cases) {
        UserData u;
        u.m_skinSelected = c.selected;
        u.m_randomSelection = c.random;
        const SkinSetting* skin = u.SkinSelected();
        if (c.name) {
            ASSERT_NE(skin, nullptr) << c.selected;
            EXPECT_EQ(skin->m_name, c.name);
        } else {
            EXPECT_EQ(skin, nullptr) << c.selected << (c.random ? " random" : "");
        }
    }
}

} // namespace
} // namespace Tavvik
