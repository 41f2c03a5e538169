// The game's own sounds: every key the game plays is registered and synthesised, and the sound
// tool makes the same file from the same recipe and refuses broken recipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/audio/AudioClip.h"
#include "platform/data/Resources.h"
#include "presentation/AudioDB.h"
#include "support/TempFolder.h"

using namespace Engine;
using namespace Tavvik;
namespace fs = std::filesystem;

namespace {

// Measures the program's own sounds in two ways. The AudioContent tests fetch clips through
// AudioDB by the keys listed here, check their length, level and loop seam on the raw samples, and
// then match the recipe folder against the generated wav files. The SoundTool tests run the
// generator as a separate process on small recipes in a temporary folder and judge it by exit
// code, error text and output file. The key lists are kept by hand, so a new key is measured only
// once it is added here.
const char* const kMusic[] = {"Ambiant", "MusicGame", "MusicMinigame"};
const char* const kEffects[] = {"Flap1",      "Flap2",       "BirdHit",       "Currency",
                                "Rain",       "Thunder",     "TimerPause",    "UIScrollStep",
                                "SkinUnlock", "PanelAppear", "HookStart",     "HookCatching",
                                "Complete",   "Progress",    "RewardPressed", "RewardPop",
                                "Reward",     "UIOk",        "UIBack",        "Bird"};
// Each of these is also in one of the lists above; being here adds the seam check of
// LoopsJoinWithoutAClick.
const char* const kLoops[] = {"Rain", "Progress", "Ambiant", "MusicGame", "MusicMinigame"};

// The largest sample of either sign as a share of 16-bit full scale: a sample of -16384 gives 0.5,
// and an empty clip gives 0.
double Peak(const AudioClip& p_clip) {
    int peak = 0;
    for (auto s : p_clip.data())
        peak = std::max(peak, std::abs(int(s)));
    return peak / 32768.0;
}

// The quietest second of a clip, as a level.
double QuietestSecond(const AudioClip& p_clip) {
    const auto& d = p_clip.data();
    // As many samples as one second holds in a single channel; the music test expects one channel
    // before it calls this.
    const size_t window = size_t(p_clip.frequency());
    // A clip shorter than one second never enters the loop and reports 1, so the length check has
    // to catch it instead.
    double quietest = 1;
    // Windows sit end to end and an incomplete last one is left out: a clip of 3.5 seconds gives
    // three windows.
    for (size_t at = 0; at + window <= d.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i)
            sum += double(d[i]) * d[i];
        // Root mean square, so a loud click in an otherwise silent second raises the result far
        // less than it would raise a peak.
        quietest = std::min(quietest, std::sqrt(sum / double(window)) / 32768.0);
    }
    return quietest;
}

TEST(AudioContent, EveryKeyTheGamePlaysHasASound) {
    for (const char* key : kMusic) {
        auto clip = AudioDB::Get(key);
        // Ends the test on a missing key, since the lines below would dereference null.
        ASSERT_NE(clip, nullptr) << key;
        EXPECT_EQ(clip->channels(), 1) << key;
        EXPECT_GE(clip->length(), 3.f) << key;
        EXPECT_LE(clip->length(), 25.f) << key;
        EXPECT_GT(QuietestSecond(*clip), 0.01) << key << " has a silent stretch";
    }
    for (const char* key : kEffects) {
        auto clip = AudioDB::Get(key);
        ASSERT_NE(clip, nullptr) << key;
        EXPECT_GT(clip->length(), 0.03f) << key;
        EXPECT_LT(clip->length(), 5.f) << key;
    }
    // A clip is named after its key, so an entry that points at another key's sound shows up here.
    for (const char* key : kMusic)
        EXPECT_EQ(AudioDB::Get(key)->name, key);
    for (const char* key : kEffects)
        EXPECT_EQ(AudioDB::Get(key)->name, key);
}

TEST(AudioContent, SoundsAreAudibleAndNeverClip) {
    // The two arrays differ in length and so in type; copying both into vectors lets one loop walk
    // them.
    for (const auto& list : {std::vector<const char*>(std::begin(kMusic), std::end(kMusic)),
                             std::vector<const char*>(std::begin(kEffects), std::end(kEffects))}) {
        for (const char* key : list) {
            auto clip = AudioDB::Get(key);
            ASSERT_NE(clip, nullptr) << key;
            EXPECT_TRUE(clip->frequency() == 22050 || clip->frequency() == 44100) << key;
            // In samples the peak must lie between about 6554 and 32440 of 32768, which leaves a
            // little room below full scale.
            EXPECT_GT(Peak(*clip), 0.2) << key;
            EXPECT_LT(Peak(*clip), 0.99) << key;
        }
    }
}

TEST(AudioContent, LoopsJoinWithoutAClick) {
    for (const char* key : kLoops) {
        auto clip = AudioDB::Get(key);
        ASSERT_NE(clip, nullptr) << key;
        const auto& d = clip->data();
        // The jump from the last sample to the first is no bigger than a usual step inside.
        double steps = 0;
        // Starts at 1 because each step looks back one sample, which gives size - 1 steps to
        // average.
        for (size_t i = 1; i < d.size(); ++i)
            steps += std::abs(double(d[i]) - d[i - 1]);
        const double usual = steps / double(d.size() - 1);
        // With a usual step of 200 the seam must stay below 8 * 200 + 64 = 1664. The fixed 64
        // gives leeway to quiet clips whose average step is close to zero.
        EXPECT_LT(std::abs(double(d.front()) - d.back()), 8 * usual + 64) << key;
    }
}

TEST(AudioContent, EveryRecipeIsSynthesisedUnderItsName) {
    const fs::path recipes = Resources::ContentRoot() / "audio/sounds";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(recipes)) {
        if (entry.path().extension() != ".json")
            continue;
        ++count;
        const std::string name = entry.path().stem().string();
        EXPECT_TRUE(fs::is_regular_file(Resources::GeneratedRoot() / "audio" / (name + ".wav")))
            << name;
        EXPECT_NE(AudioClip::Find(name), nullptr) << name;
    }
    // At least 3 + 20 = 23 recipes. Without this an empty folder would pass, as the loop would
    // check nothing.
    EXPECT_GE(count, int(std::size(kMusic) + std::size(kEffects)));
}

// The sound tool sits beside the generated content in the build folder.
class SoundTool : public ::testing::Test {
protected:
    void SetUp() override {
        _tool = fs::path(TAVVIK_GENERATED_DIR).parent_path() / "sfxgen";
        if (!fs::exists(_tool))
            GTEST_SKIP() << "no sound tool at " << _tool;
    }

    // Runs the tool on a recipe; returns its exit code and fills p_errors with what it printed.
    int Run(const std::string& p_recipe, const std::string& p_out,
            std::string* p_errors = nullptr) {
        const fs::path recipe = _dir / "Recipe.json";
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before the tool reads it.
        std::ofstream(recipe) << p_recipe;
        const fs::path log = _dir / "errors.txt";
        // Quotes keep paths with spaces in one piece, and only the error stream goes to the log.
        const std::string command = "'" + _tool.string() + "' '" + recipe.string() + "' '" +
                                    (_dir / p_out).string() + "' 2>'" + log.string() + "'";
        const int status = std::system(command.c_str());
        if (p_errors) {
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            *p_errors = text.str();
        }
        // std::system returns a wait status, not the exit code, so it has to be unpacked; -1
        // stands for anything but a normal exit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Bytes(const std::string& p_file) {
        std::ifstream in(_dir / p_file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path _tool;
    TestSupport::TempFolder _dir{"sfxgen"};
};

TEST_F(SoundTool, TheSameRecipeMakesTheSameFile) {
    const std::string recipe = R"({"layers":[{"wave":"noise","decay":0.1,"lowpass":[2000,300]},
                                             {"wave":"saw","at":0.05,"freq":[300,900],"decay":0.2}]})";
    // Both runs must succeed first, because Bytes gives an empty string for a missing file and two
    // of those would compare equal. The noise layer makes this a test of repeatable randomness
    // too.
    ASSERT_EQ(Run(recipe, "a.wav"), 0);
    ASSERT_EQ(Run(recipe, "b.wav"), 0);
    EXPECT_EQ(Bytes("a.wav"), Bytes("b.wav"));
    const auto clip = AudioClip::LoadWav(_dir / "a.wav");
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(Peak(*clip), 0.7, 0.01);
}

TEST_F(SoundTool, MusicLastsItsLongestTrack) {
    const std::string recipe = R"({"loop":true,"music":{"tempo":120,"tracks":[
        {"instrument":{"wave":"triangle","decay":0.3},"notes":"C4 E4 G4:2 | C5:4"},
        {"instrument":{"wave":"sine","decay":0.2},"notes":"C3:0.5 G3:0.5"}]}})";
    ASSERT_EQ(Run(recipe, "m.wav"), 0);
    // The first track has 1 + 1 + 2 + 4 = 8 beats, a note without a number counting one and the
    // bar line nothing. At 120 beats a minute that is 4 seconds; the second track ends after one.
    EXPECT_NEAR(AudioClip::LoadWav(_dir / "m.wav")->length(), 4.0, 0.001); // 8 beats at 120
}

TEST_F(SoundTool, BrokenRecipesNameTheProblem) {
    struct Case {
        const char* recipe;
        const char* says;
    };
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {R"({"layers":[{"wave":"kazoo"}]})", "/layers/0/wave"},
        {R"({"layers":[{"wave":"sine","frequency":3}]})", "unknown key \"frequency\""},
        {R"({"layers":[{"freq":"high"}]})", "/layers/0/freq"},
        {R"({"music":{"tracks":[{"instrument":{},"notes":"H4"}]}})", "bad note"},
        {R"({"music":{"tracks":[{"instrument":{},"notes":"C4:0"}]}})", "bad length"},
        {R"({"rate":100,"layers":[{}]})", "/rate"},
        {R"({})", "needs layers or music"},
    };
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_EQ(Run(c.recipe, "bad.wav", &errors), 2) << c.recipe;
        EXPECT_NE(errors.find("Recipe.json"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.says), std::string::npos) << c.recipe << " said: " << errors;
        // The cases share one folder, so a file left behind by one would fail the later ones as
        // well.
        EXPECT_FALSE(fs::exists(_dir / "bad.wav")) << c.recipe;
    }
}

} // namespace
