// The run as a player sees it, in the loaded game scene: the camera frames a climbing flock inside
// its band and marks birds above the view, the water holds still through the resume countdown,
// the hit flash, the branch's bounce and the level clip play, the opening course's free birds sleep
// and carry a skin into the flock, every applied flap beats the wings, and coins pop and count.
#include <algorithm>
#include <cmath>

#include "RunFixture.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"
#include "presentation/CurrencyPanel.h"
#include "run/CameraFocus.h"
#include "run/FlockMarkers.h"
#include "run/PauseMenu.h"
#include "run/WaterLine.h"
#include "skins/SkinDisplay.h"
#include "support/HoldHeight.h"

namespace RunTest {
namespace {

// Drives the loaded game scene frame by frame and compares what its components show with the state
// of the run. Load must come before any use of the shared player pointer. A touch then starts the
// run, and Frames, Seconds or FlyLevel let time pass before the next check. The event log tells
// whether a join, a death or a coin really came about, so a check that rests on such an event also
// asserts its count.
class RunFeelTest : public RunFixture {
protected:
    // The recorder is made after the scene is loaded, because it lives in that scene and goes with
    // it, and before the first frame, so that frame's events are recorded too.
    void Load() {
        runtime.LoadSceneImmediate("SceneGame");
        Log();
        Frames(1);
        player = PlayerController::Instance();
        ASSERT_NE(player, nullptr);
    }
    static GameObject* Find(const std::string& p_path) { return GameObject::Find(p_path); }
    // Taps whenever the leader sinks below the line, as a careful player keeps the flock level.
    void FlyLevel(float p_seconds, float p_line = 0.4f) {
        TestSupport::HoldHeight(p_line, p_seconds, [this] { Frames(1); });
    }
    // Null until Load has run; it points at the loaded scene's controller, which the test doesn't
    // own.
    PlayerController* player = nullptr;
};

TEST_F(RunFeelTest, TheCameraFramesAClimbingFlockInsideItsBandAndMarksBirdsAboveTheView) {
    Load();
    Engine::Camera* camera = Engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetComponent<Engine::AudioListener>(), nullptr)
        << "the ears follow the leader; the camera must not";
    CameraFocus* focus = GameObject::Find("Flock/CameraRig")->GetComponent<CameraFocus>();
    ASSERT_NE(focus, nullptr);
    auto* markers = Engine::FindObjectOfType<FlockMarkers>();
    ASSERT_NE(markers, nullptr);
    // Taken as a magnitude, so one number bounds the rig's local height both ways, from -band to
    // +band.
    const float band = std::fabs(focus->m_minOffset.y);
    player->Touch();
    // The starting values lie far outside the heights expected, so the first frame's readings
    // replace them.
    float highest = -100.f, lowestRig = 100.f, highestRig = -100.f;
    int markedFrames = 0;
    // Five seconds at 60 frames a second. Touches fall on frames 0, 8, 16 and so on up to 296,
    // which makes 38 after the one that starts the run.
    for (int i = 0; i < 60 * 5; ++i) {
        if (i % 8 == 0)
            player->Touch(); // far more often than flying needs: the flock climbs to the cap
        Frames(1);
        Bird* leader = GameplayController::BirdLeader();
        ASSERT_NE(leader, nullptr);
        highest = std::max(highest, leader->transform()->position().y);
        const float rigY = focus->transform()->localPosition().y;
        lowestRig = std::min(lowestRig, rigY);
        highestRig = std::max(highestRig, rigY);
        // Looked up anew after each frame, like the leader, so neither pointer outlives a change
        // of leader.
        Engine::AudioListener* ears = Engine::FindObjectOfType<Engine::AudioListener>();
        ASSERT_NE(ears, nullptr);
        // The ears move before the birds' own update caps their height.
        EXPECT_FLOAT_EQ(ears->transform()->position().x, leader->transform()->position().x);
        EXPECT_NEAR(ears->transform()->position().y, leader->transform()->position().y, 0.3f);
        // The marker is due just while the leader is above the view's top edge. These frames are
        // counted, since the checks inside prove nothing if the branch is never entered.
        if (leader->transform()->position().y > CameraFocus::MainViewRect().yMax()) {
            ++markedFrames;
            ASSERT_GE(markers->ShownCount(), 1) << "frame " << i;
            const Vector3 at = markers->MarkerPosition(0);
            EXPECT_LT(at.y, CameraFocus::MainViewRect().yMax()) << "the marker is inside the view";
        }
    }
    EXPECT_NEAR(highest, Bird::Ceiling, 0.01f) << "the flock reached the height cap";
    EXPECT_LE(highestRig, band + 1e-3f);
    EXPECT_GE(lowestRig, -band - 1e-3f);
    // A rig that never moved would pass both band checks, so a real rise is asked for as well.
    EXPECT_GT(highestRig, 0.5f) << "the camera rose with the flock";
    EXPECT_GT(markedFrames, 0);
}

TEST_F(RunFeelTest, TheWaterHoldsStillThroughTheResumeCountdown) {
    Load();
    WaterLine* water = Engine::FindObjectOfType<WaterLine>();
    ASSERT_NE(water, nullptr);
    player->Touch();
    FlyLevel(2.f);
    // The countdown is to be tested on a run still in play, so a flock lost during the level
    // flight stops the test here.
    ASSERT_FALSE(GameController::IsGameOver());
    PauseMenu::Instance()->Pause();
    Frames(30);
    PauseMenu::DisablePause();
    Frames(1);
    ASSERT_TRUE(GameController::IsResuming());
    // Copies the velocities out, so the earlier snapshot keeps its values while the water goes on
    // changing.
    auto speeds = [water] {
        std::vector<float> v;
        for (const auto& part : water->parts)
            v.push_back(part.velocity);
        return v;
    };
    const std::vector<float> before = speeds();
    while (GameController::IsResuming())
        Frames(1);
    EXPECT_EQ(speeds(), before) << "frames of no game time change nothing";
    // Keeps the largest speed, up or down, of any part over the first half second (30 frames)
    // after the countdown.
    float fastest = 0.f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        for (float v : speeds())
            fastest = std::max(fastest, std::fabs(v));
    }
    EXPECT_LT(fastest, 1.5f) << "no surge when play goes on";
}

TEST_F(RunFeelTest, TheBranchBouncesTheLevelClipPlaysAndADeathFlashes) {
    Load();
    auto* branch = Find("Branch Post/Branch")->GetComponent<Engine::Animator>();
    auto* level = Find("Branch Post")->GetComponent<Engine::Animation>();
    auto* flash = Find("Screen/HitFlash")->GetComponent<Engine::Animation>();
    ASSERT_TRUE(branch && level && flash);
    // Checked before the touch, so that finding the clip playing two frames later shows the start
    // of the run set it off.
    EXPECT_FALSE(level->IsPlaying("Level"));
    player->Touch();
    Frames(2);
    EXPECT_TRUE(branch->GetCurrentAnimatorStateInfo(0).IsName("Bounce"));
    EXPECT_TRUE(level->IsPlaying("Level"));
    EXPECT_FALSE(flash->isPlaying());
    // Left alone, the flock falls out of the world: the first death flashes the screen.
    for (int i = 0; i < 60 * 6 && Log()->Count("Kill") == 0; ++i)
        Frames(1);
    // The wait above also ends after six seconds without a death; this tells that case from a
    // missing flash.
    ASSERT_GE(Log()->Count("Kill"), 1);
    EXPECT_TRUE(flash->isPlaying());
}

TEST_F(RunFeelTest, CourseBirdsSleepWithASkinAndWakeIntoTheFlock) {
    Load();
    // Gathers the birds whose direct parent is named "Course"; the flock's own birds hang
    // elsewhere and are passed over.
    std::vector<Bird*> course;
    for (Bird* bird : Engine::FindObjectsOfType<Bird>())
        if (bird->transform()->parent() &&
            bird->transform()->parent()->gameObject()->name == "Course")
            course.push_back(bird);
    ASSERT_EQ(course.size(), 4u);
    for (Bird* bird : course) {
        EXPECT_NE(bird->Skin(), nullptr) << bird->gameObject()->name;
        EXPECT_EQ(bird->m_skinDisplay->Skin(), bird->Skin());
        EXPECT_TRUE(bird->m_skinDisplay->Sleeping()) << "not yet the player's bird";
    }
    player->Touch();
    FlyLevel(6.f);
    // Without a join the loop below would see just the starting birds and say nothing about waking
    // a course bird.
    ASSERT_GE(Log()->Count("Join"), 1);
    for (const auto& ref : *GameplayController::Birds()) {
        EXPECT_NE(ref->Skin(), nullptr);
        EXPECT_FALSE(ref->m_skinDisplay->Sleeping()) << "a flock bird is awake";
    }
}

TEST_F(RunFeelTest, EveryAppliedFlapBeatsTheWingsFrontToBack) {
    Load();
    player->Touch();
    Frames(40);
    std::vector<Bird*> flock;
    for (const auto& ref : *GameplayController::Birds())
        flock.push_back(ref.Get());
    ASSERT_EQ(flock.size(), 3u);
    // Sorts by falling x, so front() is the bird furthest ahead and back() the one furthest
    // behind.
    std::sort(flock.begin(), flock.end(), [](Bird* a, Bird* b) {
        return a->transform()->position().x > b->transform()->position().x;
    });
    Frames(30); // the launch beat is over
    // With all wings at rest first, an angle other than zero later on can come only from the next
    // touch.
    for (Bird* bird : flock)
        ASSERT_FLOAT_EQ(bird->m_skinDisplay->WingAngle(), 0.f);
    player->Touch();
    Frames(1);
    EXPECT_NE(flock.front()->m_skinDisplay->WingAngle(), 0.f) << "the leader flaps at once";
    EXPECT_FLOAT_EQ(flock.back()->m_skinDisplay->WingAngle(), 0.f) << "the last bird waits";
    // The back bird is read while its beat is still under way; the further half second below lets
    // that beat end.
    Seconds(0.3f);
    EXPECT_NE(flock.back()->m_skinDisplay->WingAngle(), 0.f) << "the wave reached the back";
    Seconds(0.5f);
    for (Bird* bird : flock)
        EXPECT_FLOAT_EQ(bird->m_skinDisplay->WingAngle(), 0.f) << "the wings come to rest";
}

TEST_F(RunFeelTest, ACoinPopsAPlusOneAndTheRunScreenCountsIt) {
    Game::User().m_gameCounter = 0; // a first run: the title shows no balance yet
    Load();
    GameObject* currency = Find("Screen/Currency");
    ASSERT_NE(currency, nullptr);
    // The panel is reached through its parent's transform while still hidden; its value text is
    // looked up by path after the run has shown it.
    Engine::Transform* panelTransform = currency->transform()->Find("Panel");
    ASSERT_NE(panelTransform, nullptr);
    GameObject* panel = panelTransform->gameObject();
    EXPECT_FALSE(panel->activeInHierarchy());
    player->Touch();
    Frames(1);
    EXPECT_TRUE(panel->activeInHierarchy());
    auto* value = Find("Screen/Currency/Panel/Value")->GetComponent<Engine::Text>();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text, "0");
    bool popped = false;
    int cooldown = 0;
    for (int i = 0; i < 60 * 6 && !GameController::IsGameOver() && !popped; ++i) {
        Bird* leader = GameplayController::BirdLeader();
        // Taps when the leader is both low and falling. The cooldown is set to 12 and lowered in
        // the same pass, so the next tap can come 12 frames later at the soonest, a fifth of a
        // second.
        if (leader && cooldown <= 0 && leader->transform()->position().y < 0.4f &&
            leader->m_physicsBody->velocity().y < 0.f) {
            player->Touch();
            cooldown = 12;
        }
        --cooldown;
        Frames(1);
        // Searched after each frame, because the text may show briefly; a hidden one with the same
        // words doesn't count.
        for (auto* text : Engine::FindObjectsOfType<Engine::TextMesh>())
            popped = popped || (text->text == "+1" && text->gameObject()->activeInHierarchy());
    }
    ASSERT_GE(Log()->Count("Collect"), 1);
    EXPECT_TRUE(popped) << "a coin shows a +1 where it was taken";
    EXPECT_EQ(value->text, std::to_string(Game::User().m_currency));
    // The panel goes with the run: the result screen shows the run's coins itself.
    while (!GameController::IsGameOver())
        Frames(1);
    // Counted from the game over, this gives the panel a second and a half to go away.
    Seconds(1.5f);
    EXPECT_FALSE(panel->activeInHierarchy());
}

} // namespace
} // namespace RunTest
