// Clips read from content and sampled onto objects, the clip player's wrap modes, and broken clips.
#include <cmath>

#include "support/UITest.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/runtime/Log.h"
#include "platform/render/SpriteRenderer.h"

using namespace Engine;

namespace {

// Loads small clips from the fixture content and checks what they write onto a three-level
// hierarchy of Rig, Box and Badge. Some tests sample a clip at a chosen time through an
// AnimationBinder, while others let an Animation component keep the time and advance it with Step.
// In both cases the result is read back from the transforms, colours and active flags of the
// objects. The last test expects loading itself to fail and looks at the error.
class AnimationTest : public UITest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Must come before any clip is loaded, since the paths given to Resources are looked up
        // under this root.
        Resources::SetContentRoot(std::string(TAVVIK_FIXTURES_DIR) + "/ui");
        rig = GameObject::Create("Rig");
        // The names and nesting matter: clips find their targets by path below the rig, so
        // renaming or moving an object would leave its curves without a target.
        box = GameObject::Create("Box", rig->transform());
        badge = GameObject::Create("Badge", box->transform());
        // Starts hidden, so that finding it active later proves that the clip switched it on.
        badge->SetActive(false);
    }
    AnimationClip* Clip(const std::string& p_name) {
        auto* clip = Resources::Load<AnimationClip>("animations/" + p_name);
        // This records a failure but does not stop the test, and callers use the returned pointer
        // directly.
        EXPECT_NE(clip, nullptr) << p_name;
        return clip;
    }
    GameObject *rig = nullptr, *box = nullptr, *badge = nullptr;
};

TEST_F(AnimationTest, ClipsSampleEveryKindOfPropertyOntoTheirPaths) {
    auto* sprite = box->AddComponent<SpriteRenderer>();
    AnimationClip* clip = Clip("Mixed");
    EXPECT_FLOAT_EQ(clip->length(), 2.f); // as given, past the last key
    EXPECT_EQ(clip->clipName(), "Mixed");
    AnimationBinder binder;
    binder.Sample(*clip, rig, 0.5f);
    EXPECT_FLOAT_EQ(box->transform()->localScale().x, 1.f); // a number scales x and y
    EXPECT_FLOAT_EQ(box->transform()->localScale().y, 1.f);
    EXPECT_FLOAT_EQ(box->transform()->localScale().z, 1.f);
    EXPECT_NEAR(sprite->color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(sprite->color.b, 0.5f, 1e-5f);
    EXPECT_NEAR(box->transform()->localPosition().x, 2.f, 1e-5f);
    EXPECT_NEAR(box->transform()->localPosition().y, 3.f, 1e-5f);
    EXPECT_TRUE(badge->activeSelf()); // active from 0.4 s
    // Alpha is the sprite's here (no group), written after the colour curve.
    EXPECT_NEAR(sprite->color.a, 0.75f, 1e-5f);
    binder.Sample(*clip, rig, 1.6f);
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_NEAR(box->transform()->localScale().x, 2.f, 1e-5f); // held after the last key

    // With a CanvasGroup, alpha fades the whole branch instead of one colour.
    auto* group = box->AddComponent<CanvasGroup>();
    // The same binder is used again after the group was added, so it must look for the alpha
    // target anew and not keep the sprite it wrote to before.
    binder.Sample(*clip, rig, 1.f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
    // Weights blend from what the objects show now (cross-fades).
    box->transform()->SetLocalScale({0, 0, 1});
    // The clip's scale is 2 here and the object's is 0, so a weight of 0.25 gives 0 + 0.25 * 2 =
    // 0.5.
    binder.Sample(*clip, rig, 1.f, 0.25f);
    EXPECT_NEAR(box->transform()->localScale().x, 0.5f, 1e-5f);
}

TEST_F(AnimationTest, SmoothKeysPassThroughWithoutOvershooting) {
    AnimationClip* clip = Clip("Hill");
    AnimationBinder binder;
    // Below the lowest value allowed, so the first comparison passes.
    float previous = -1.f;
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.f;
        binder.Sample(*clip, rig, t);
        float y = box->transform()->localPosition().y;
        EXPECT_GE(y, -1e-4f) << t;
        EXPECT_LE(y, 1.f + 1e-4f) << t;
        // Only the climb is checked for never falling back; after the top key the curve may go
        // down again.
        if (t <= 0.3f)
            EXPECT_GE(y, previous - 1e-5f) << t; // still rising up to the top key
        previous = y;
    }
    // This time lies between two keys of value 1, where a curve with a slope at either key would
    // bulge above or dip below them.
    binder.Sample(*clip, rig, 0.45f);
    EXPECT_NEAR(box->transform()->localPosition().y, 1.f, 1e-4f); // flat between equal keys
}

// One row of the table: how long the player is stepped, then the x and the playing state expected
// at the end.
struct WrapCase {
    WrapMode mode;
    float seconds;
    float x;
    bool playing;
};

// At 1.25 s a loop is 0.25 into its second pass, giving 2.5, while ping-pong is on its way back at
// 0.75, giving 7.5. Once and ClampForever both rest at 10 after 1.5 s, but only the latter still
// counts as playing.
TEST_F(AnimationTest, ThePlayerWrapsStopsAndHoldsClipsByTheirWrapMode) {
    // Move: x from 0 to 10 in one second.
    const WrapCase cases[] = {
        {WrapMode::Once, 0.5f, 5, true},          {WrapMode::Once, 1.5f, 10, false},
        {WrapMode::Loop, 1.25f, 2.5f, true},      {WrapMode::PingPong, 1.25f, 7.5f, true},
        {WrapMode::ClampForever, 1.5f, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        auto* player = rig->AddComponent<Animation>();
        player->playAutomatically = false;
        player->AddClip(Clip("Move"), "Move");
        player->wrapMode = c.mode;
        // Outside the clip's range of 0 to 10, so a position left by the previous case cannot pass
        // for a result.
        box->transform()->SetLocalPosition({-1, 0, 0});
        ASSERT_TRUE(player->Play("Move"));
        // The small margin keeps rounding in the summed time from adding a step: 0.5 s is ten
        // steps of 0.05.
        for (float t = 0; t < c.seconds - 1e-4f; t += 0.05f)
            player->Step(0.05f);
        EXPECT_NEAR(box->transform()->localPosition().x, c.x, 1e-3f);
        EXPECT_EQ(player->IsPlaying("Move"), c.playing);
        // Removed at once, so that the next case's player is the only one on the rig.
        DestroyImmediate(player);
    }
}

TEST_F(AnimationTest, PlayStopRewindSpeedAndNormalisedTime) {
    auto* player = rig->AddComponent<Animation>();
    player->playAutomatically = false;
    player->AddClip(Clip("Move"), "Move");
    player->AddClip(Clip("Spin"), "Spin");
    LogCapture log;
    EXPECT_FALSE(player->Play("Jump"));
    EXPECT_TRUE(log.Contains("Jump"));

    player->Play("Move");
    player->Step(0.4f);
    // The times add up to 0.5 s and x to 5; a restart here would leave x at 1.
    player->Play("Move"); // already playing: it goes on
    player->Step(0.1f);
    EXPECT_NEAR(box->transform()->localPosition().x, 5, 1e-3f);
    EXPECT_NEAR(player->GetState("Move")->normalizedTime(), 0.5f, 1e-4f);
    player->Play("Spin"); // one clip at a time
    EXPECT_FALSE(player->IsPlaying("Move"));
    // At double speed, half a second of stepping covers one second of the clip, which is a turn of
    // 180 degrees.
    player->GetState("Spin")->speed = 2.f;
    player->Step(0.5f);
    EXPECT_NEAR(box->transform()->localRotation(), 180, 1e-3f);
    player->PlayFromStart("Move");
    player->GetState("Move")->SetNormalizedTime(0.8f);
    // Writes the pose for the time just set without advancing it, so x is exactly 0.8 of the way,
    // at 8.
    player->Sample();
    EXPECT_NEAR(box->transform()->localPosition().x, 8, 1e-3f);
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    player->Step(1.f);
    EXPECT_NEAR(box->transform()->localPosition().x, 8, 1e-3f); // stopped clips write nothing
}

TEST_F(AnimationTest, TheDefaultClipPlaysFromItsFirstFrameEachTimeTheObjectShows) {
    rig->SetActive(false);
    box->transform()->SetLocalPosition({-5, 0, 0});
    auto* player = rig->AddComponent<Animation>();
    // Assigned while the rig is inactive, so the clip is already there when showing the rig starts
    // it.
    player->clip = Clip("Move");
    rig->SetActive(true); // wakes: the first frame is written before anything is drawn
    EXPECT_TRUE(player->IsPlaying("Move"));
    EXPECT_NEAR(box->transform()->localPosition().x, 0, 1e-4f);
    player->Step(0.5f);
    rig->SetActive(false);
    // The step had brought x to 5, so finding 0 shows that the clip started over and did not
    // resume.
    rig->SetActive(true);
    EXPECT_NEAR(box->transform()->localPosition().x, 0, 1e-4f);
}

TEST_F(AnimationTest, BrokenClipsNameTheFileAndTheKey) {
    // Each fixture is paired with the place its error must name, with indices from zero: keys/2/0
    // is the first element of the third key.
    const std::pair<const char*, const char*> cases[] = {
        {"BadProperty", "/curves/0/property"},
        {"BadOrder", "/curves/0/keys/2/0"},
        {"BadVector", "/curves/0/keys/0/1"},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        try {
            Resources::Load<AnimationClip>(std::string("animations/") + name);
            ADD_FAILURE() << "expected a content error";
        } catch (const ContentError& e) {
            // The place must match exactly, while the file need only contain the clip's name, so
            // its folder and extension are left open.
            EXPECT_EQ(e.jsonPath, path) << e.what();
            EXPECT_NE(e.file.find(name), std::string::npos) << e.what();
        }
    }
}

} // namespace
