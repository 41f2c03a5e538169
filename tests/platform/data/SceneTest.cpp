// Scenes built from content/scenes: objects, template copies with their per-instance overrides,
// references across the scene's roots, and the switch at the end of the frame.
#include <gtest/gtest.h>

#include "DataTestTypes.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/Transform.h"

using namespace Engine;
using namespace DataTest;

namespace {

bool Near(Vector3 a, Vector3 b) {
    return Vector3::Distance(a, b) < 1e-4f;
}

// Finds the first living object that has this exact name and no parent, or null. Inactive objects
// count as well, which is how the sleeping copy is found; a child of the same name does not.
GameObject* Root(const std::string& p_name) {
    for (const auto& o : Runtime::Get().objects())
        if (o->IsAlive() && !o->transform()->parent() && o->name == p_name)
            return o.get();
    return nullptr;
}

using SceneTest = ContentTest;

TEST_F(SceneTest, ObjectsAndTemplateCopiesWithOverrides) {
    runtime.LoadSceneImmediate("Demo");
    EXPECT_EQ(runtime.sceneName(), "Demo");

    GameObject* camera = Root("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(Near(camera->transform()->position(), {0, 0, -10}));

    GameObject* a = Root("Bird A"); // the copy's name replaces the template's
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(Near(a->transform()->localPosition(), {-1, 2, 0}));
    EXPECT_FLOAT_EQ(a->transform()->localRotation(), 90);
    EXPECT_TRUE(Near(a->transform()->localScale(), {2, 2, 2}));
    auto* bird = a->GetComponent<TestBird>();
    // The override replaces the template's 0.25, and the equal awakeDelay shows that it was
    // applied before Awake.
    EXPECT_FLOAT_EQ(bird->m_delay, 0.1f);
    EXPECT_FLOAT_EQ(bird->awakeDelay, 0.1f);
    // A reference inside a template leads to the copy's own component, not to that of the template
    // or another copy.
    EXPECT_EQ(bird->m_body.Get(), a->GetComponent<TestRigid>());
    EXPECT_EQ(TemplateOf(a), "FreeBird");

    // An inactive copy with an extra component: built, wired, but not awake.
    GameObject* sleeper = Root("FreeBird");
    ASSERT_NE(sleeper, nullptr);
    EXPECT_FALSE(sleeper->activeSelf());
    EXPECT_TRUE(Near(sleeper->transform()->localPosition(), {3, 0, 0}));
    EXPECT_TRUE(Near(sleeper->transform()->localEulerAngles(), {0, 0, 45}));
    auto* sleeping = sleeper->GetComponent<TestBird>();
    EXPECT_FLOAT_EQ(sleeping->awakeDelay, -1);
    // The reference is already wired although the object has never been active.
    EXPECT_EQ(sleeper->GetComponent<TestJoin>()->m_bird.Get(), sleeping);
    // Awake runs within SetActive, with no frame in between: -1 becomes 0.25.
    sleeper->SetActive(true);
    EXPECT_FLOAT_EQ(sleeping->awakeDelay, 0.25f);

    GameObject* watcher = Root("Watcher");
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->layer, 5);
    EXPECT_EQ(watcher->GetComponent<TestJoin>()->m_bird.Get(), bird); // "/Bird A#TestBird"
}

TEST_F(SceneTest, SwitchAtTheEndOfTheFrameKeepsDontDestroyOnLoad) {
    runtime.LoadSceneImmediate("Demo");
    Ref<GameObject> bird(Root("Bird A"));
    Ref<GameObject> kept(Root("Watcher"));
    // Must come before the switch, which removes whatever has not been marked.
    DontDestroyOnLoad(kept.Get());

    // Merely asks for the scene; the switch is made by Frame, whereas LoadSceneImmediate makes it
    // on the spot.
    runtime.LoadScene("Other");
    EXPECT_TRUE(bird); // nothing happens before the frame ends
    runtime.Frame(1.f / 60);
    EXPECT_FALSE(bird);
    EXPECT_TRUE(kept);
    EXPECT_NE(Root("Lonely"), nullptr);
    EXPECT_EQ(runtime.sceneName(), "Other");
    // The kept reference points into the old scene, whose bird is gone.
    EXPECT_FALSE(kept->GetComponent<TestJoin>()->m_bird);
}

// "Fine" stands before the broken entry in the file, so its absence at the end shows that a failed
// load leaves none of its own objects behind.
TEST_F(SceneTest, BrokenSceneLeavesOnlyWhatSurvivesLoads) {
    TempContent content;
    content.Write(
        "scenes/Broken.json",
        R"({"objects": [{"name": "Fine"}, {"template": "FreeBird", "overrides": {"TestBird": {"m_delay": "x"}}}]})");
    Resources::SetContentRoot(content.root());
    // Demo is found under the new root too, because TempContent copies the whole fixture folder.
    runtime.LoadSceneImmediate("Demo");
    DontDestroyOnLoad(Root("Watcher"));
    runtime.LoadScene("Broken");
    try {
        // The error comes out of Frame, where the scene is built, and not out of LoadScene.
        runtime.Frame(1.f / 60);
        FAIL() << "a broken scene loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, "scenes/Broken.json");
        // Entries count from 0, so objects/1 is the second one; the path goes down to the very
        // field with the wrong type.
        EXPECT_EQ(e.jsonPath, "/objects/1/overrides/TestBird/m_delay");
    }
    EXPECT_EQ(Root("Fine"), nullptr);
    // The marked Watcher is all that is left: the rest of Demo went with the switch.
    EXPECT_EQ(LiveObjects(), 1);
    EXPECT_NE(Root("Watcher"), nullptr);
}

TEST_F(SceneTest, SceneNamesStayInsideTheContentFolder) {
    for (const char* name : {"../scenes/Demo", "/etc/passwd", "..", "a/../../b"}) {
        try {
            // Called directly, without a runtime load, so the error arrives here at once.
            SceneLoader::Build(name);
            ADD_FAILURE() << name << " loaded";
        } catch (const ContentError& e) {
            // The text is checked as well, since a scene that was merely not found must not pass
            // for a refused name.
            EXPECT_NE(std::string(e.what()).find("inside the content folder"), std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(LiveObjects(), 0);
}

} // namespace
