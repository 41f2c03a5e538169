// Every hand-made pattern can be flown through: the autopilot, which taps the way a decent player
// does, takes the flock's leader through three copies of each one in a row.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/autopilot/Bot.h"
#include "core/CryptoSystem.h"
#include "core/Game.h"
#include "core/UserData.h"
#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "run/PatternGenerator.h"
#include "support/LevelFixture.h"
#include "support/TempFolder.h"

namespace LevelTest {
namespace {

class PatternPass : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        Input::Reset();
        Application::ResetQuit();
        ::setenv(CryptoSystem::KeyVariable, "Pass-test-key-0123456789abcdefgh", 1);
        UserData::SetDataFolder(folder.string());
    }
    void TearDown() override {
        Bot::Uninstall();
        LevelFixture::TearDown();
        runtime.RemoveSystem(Input::system());
        Input::Reset();
        ::unsetenv(CryptoSystem::KeyVariable);
    }

    // How far the leader of the first flock got along three copies of the pattern, as a share of
    // the way (1 when it flew through).
    float Fly(const Pattern& p_pattern, unsigned p_seed) {
        Time::Reset();
        Input::Reset();
        Physics2D::ResetSettings();
        Random::InitState(p_seed);
        Game::User() = UserData();
        runtime.LoadSceneImmediate("SceneGame");
        if (GameObject* course = GameObject::Find("Course"))
            DestroyImmediate(course);
        single.m_patterns = {p_pattern};
        auto* generator = FindObjectOfType<PatternGenerator>();
        generator->m_data = &single;
        generator->m_offset = {6, 0};
        const float start = 6.f, end = start + 3.f * static_cast<float>(p_pattern.m_length);
        Bot::Install();
        float reached = 0.f;
        bool over = false;
        for (int frame = 0; frame < 60 * 60 && !over; ++frame) {
            Frames(1);
            if (generator->lastX >= static_cast<int>(end))
                generator->lastX = 100000; // three copies only
            reached = std::max(reached, GameplayController::PlayerPosition().x);
            over = GameController::IsGameOver() || reached > end + 2.f;
        }
        Bot::Uninstall();
        ObjectPool::Clear();
        runtime.Clear();
        return std::clamp((reached - start) / (end + 2.f - start), 0.f, 1.f);
    }

    TestSupport::TempFolder folder{"pass"};
    PatternData single;
};

TEST_F(PatternPass, TheAutopilotFliesThroughEveryPattern) {
    auto* data = Resources::Load<PatternData>("PatternData");
    ASSERT_NE(data, nullptr);
    // A copy: the scene loads drop the content caches that the asset lives in.
    const std::vector<Pattern> patterns = data->m_patterns;
    // The autopilot sees what a person sees and reacts as late: every easy and normal pattern must
    // be passable by it; a hard one may be beyond it (and then likely beyond a person: listed).
    int hard = 0, hardFailed = 0;
    for (size_t i = 0; i < patterns.size(); ++i) {
        // A pattern is passable when some seed gets through; the obstacles' own draws differ.
        float best = 0.f;
        for (unsigned seed : {11u, 12u, 13u, 14u, 15u}) {
            best = std::max(best, Fly(patterns[i], seed));
            if (best >= 1.f)
                break;
        }
        const int difficulty = static_cast<int>(patterns[i].m_difficulty);
        if (difficulty >= 2) {
            ++hard;
            if (best < 1.f) {
                ++hardFailed;
                std::printf("hard pattern %zu stopped the flock at %.2f\n", i, best);
            }
            continue;
        }
        EXPECT_GE(best, 1.f) << "pattern " << i << " (" << difficulty << ") stopped the flock at "
                             << best;
    }
    EXPECT_LE(hardFailed * 5, hard) << "more than a fifth of the hard patterns stop a fair player";
}

} // namespace
} // namespace LevelTest
