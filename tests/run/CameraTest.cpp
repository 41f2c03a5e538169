// The camera rig: the growth factor follows the flock's size slowly, the goal height moves in fixed
// steps inside a band that narrows as the flock grows, and long frames land on the goal.
#include "RunFixture.h"
#include "run/CameraFocus.h"
#include "run/FollowTarget.h"

namespace RunTest {
namespace {

class CameraTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        f = MakeFlock({{0, 0}});
        rig = GameObject::Create("Rig", f.frame->transform());
        focus = rig->AddComponent<CameraFocus>();
        focus->m_minCameraSize = 5.f;
        focus->m_maxCameraSize = 7.f;
        focus->m_minOffset = {1.f, 2.f};
        focus->m_maxOffset = {3.f, 0.f};
        focus->m_cameraBorderUp = 2.f;
        focus->m_cameraBorderDown = 2.f;
        GameObject* cam = GameObject::Create("Main Camera", rig->transform());
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Engine::Camera>();
        camera->orthographicSize = 5.f;
        target = GameObject::Create("Target");
        Frames(1);
        focus->SetTarget(target);
    }
    void Frame(float p_dt) { runtime.Frames(1, p_dt); }

    Flock f;
    GameObject* rig = nullptr;
    CameraFocus* focus = nullptr;
    Engine::Camera* camera = nullptr;
    GameObject* target = nullptr;
};

TEST_F(CameraTest, LeavesTheCameraAloneBeforeTheRun) {
    target->transform()->SetPosition({0, 8, 0});
    Frames(30);
    EXPECT_EQ(rig->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.f);
}

TEST_F(CameraTest, TheGoalClimbsAQuarterAFrameAndOnlyWhileTheTargetIsAboveTheBand) {
    GameController::StartGame();
    for (auto& b : f.flock->m_birds)
        b->SetGravityScale(0.f);
    focus->SetTarget(target);
    target->transform()->SetPosition({0, 3, 0});
    Frame(0.01f);
    EXPECT_FLOAT_EQ(focus->Goal().y, 0.25f);
    Frame(0.01f);
    EXPECT_FLOAT_EQ(focus->Goal().y, 0.5f);
    Frame(0.01f);
    EXPECT_FLOAT_EQ(focus->Goal().y, 0.75f);
    Frame(0.01f);
    EXPECT_FLOAT_EQ(focus->Goal().y, 1.f) << "3 - 0.75 is still above the border of 2";
    Frame(0.01f);
    EXPECT_FLOAT_EQ(focus->Goal().y, 1.f) << "inside the band now";
    // Below the band the goal drops a whole unit, and never past the limit of the band.
    target->transform()->SetPosition({0, -9, 0});
    Frame(0.01f);
    EXPECT_FLOAT_EQ(focus->Goal().y, 0.f);
    Frame(0.01f);
    Frame(0.01f);
    Frame(0.01f);
    EXPECT_NEAR(focus->Goal().y, -2.f, 0.01f) << "clamped to the offset of 2 (range almost 0)";
}

TEST_F(CameraTest, AFullFlockHoldsTheGoalAtZeroAndLongFramesLandOnIt) {
    GameController::StartGame();
    for (auto& b : f.flock->m_birds)
        b->SetGravityScale(0.f);
    focus->SetRange(1.f);
    Engine::Time::maximumDeltaTime = 2.f; // long frames, as a stalled device gives them
    target->transform()->SetPosition({0, 5, 0});
    Frame(0.6f);
    EXPECT_FLOAT_EQ(focus->Goal().y, 0.f);
    EXPECT_NEAR(rig->transform()->localPosition().x, 3.f, 1e-3f)
        << "2 x 0.6 s closes the whole gap";
    EXPECT_NEAR(camera->orthographicSize, 5.f + (7.f - 5.f) * 0.6f, 1e-3f);
    // The factor fell to 0.85 meanwhile (one bird); a frame of a second reaches the new size.
    Frame(1.f);
    EXPECT_NEAR(camera->orthographicSize, 5.f + 2.f * 0.85f, 1e-3f);
}

TEST_F(CameraTest, TheGrowthFactorFollowsTheFlockSize) {
    GameController::StartGame();
    focus->m_maxBird = 2;
    // One bird: the factor drifts back to 0.
    focus->SetRange(0.5f);
    Frame(0.1f);
    EXPECT_NEAR(focus->Range(), 0.5f - 0.5f * 0.025f, 1e-5f);
    // m_maxBird + 1 birds or more: toward 1.
    for (int i = 0; i < 3; ++i)
        NotificationSystem::Publish(JoinEvent(MakeBird({-1.f - i, 0}), nullptr));
    focus->SetRange(0.f);
    Frame(0.1f);
    EXPECT_NEAR(focus->Range(), 0.025f, 1e-5f);
}

TEST_F(CameraTest, ViewRectangleOfTheMainCamera) {
    rig->transform()->SetLocalPosition({2, 1, -10});
    Engine::Rect view = CameraFocus::MainViewRect();
    EXPECT_NEAR(view.xMin(), 2.f - 2.8125f, 1e-4f);
    EXPECT_NEAR(view.xMax(), 2.f + 2.8125f, 1e-4f);
    EXPECT_NEAR(view.yMin(), -4.f, 1e-4f);
    EXPECT_NEAR(view.yMax(), 6.f, 1e-4f);
}

using FollowTest = RunFixture;

TEST_F(FollowTest, FollowsItsTargetWithOrWithoutDepth) {
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({1, 2, 3});
    GameObject* text = GameObject::Create("Text");
    text->transform()->SetPosition({0, 0, -4});
    auto* follow = text->AddComponent<FollowTarget>();
    Frames(2);
    EXPECT_EQ(text->transform()->position(), Vector3(0, 0, -4)) << "no target, no move";
    follow->SetTarget(target);
    follow->m_ignoreZ = true;
    Frames(1);
    EXPECT_EQ(text->transform()->position(), Vector3(1, 2, -4));
    follow->m_ignoreZ = false;
    target->transform()->SetPosition({5, 6, 7});
    Frames(1);
    EXPECT_EQ(text->transform()->position(), Vector3(5, 6, 7));
}

} // namespace
} // namespace RunTest
