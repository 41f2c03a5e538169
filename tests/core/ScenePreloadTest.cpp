#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/ScenePreload.h"
#include "platform/data/ContentError.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Application.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace Engine;
using namespace Tavvik;

namespace {

class ScenePreloadTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Application::SetPersistentDataPath(data.string());
        Game::User() = UserData();
    }
    void TearDown() override {
        ScenePreload::Cancel();
        EngineFixture::TearDown();
        Graphics::Shutdown();
    }
    TestSupport::TempFolder data{"preload"};
};

// The splash shows for half a second and the fade for a third: by the frame that builds the game
// scene, what it names has been read ahead, a few milliseconds a frame.
TEST_F(ScenePreloadTest, TheSplashReadsTheGameSceneAheadOfItsLoad) {
    ASSERT_TRUE(Graphics::Init(true, 540, 960));
    const int before = ScenePreload::FilesRead();
    runtime.LoadSceneImmediate("SceneInit");
    int readBeforeTheSwitch = 0;
    for (int frame = 0; frame < 600 && runtime.sceneName() == "SceneInit"; ++frame) {
        readBeforeTheSwitch = ScenePreload::FilesRead() - before;
        Frames(1);
    }
    ASSERT_EQ(runtime.sceneName(), "SceneGame");
    // Its templates, the title's and the sky's pictures, the sky's materials: over a hundred
    // files, most of them read while the splash showed.
    EXPECT_GT(readBeforeTheSwitch, 40);
    // The sky's parallax layers are named only by their materials: their pictures were handed
    // to the renderer ahead too, not by the game scene's first frame.
    for (const char* picture : {"layer_clouds", "layer_mountains", "layer_hills"}) {
        auto texture = Texture::Load(picture);
        ASSERT_TRUE(texture) << picture;
        EXPECT_TRUE(texture->uploaded()) << picture;
    }
    Frames(30);
    EXPECT_EQ(runtime.sceneName(), "SceneGame");
}

// Reading ahead never reports nor hides broken content: the scene's load says what is wrong.
TEST_F(ScenePreloadTest, BrokenContentIsLeftToTheLoadToReport) {
    TestSupport::TempFolder content{"preload-content"};
    content.Write("scenes/Broken.json",
                  R"({ "objects": [ { "template": "Good" }, { "template": "Bad" } ] })");
    content.Write("templates/Good.json", R"({ "name": "Good", "components": [] })");
    content.Write("templates/Bad.json", R"({ "name": "Bad", "components": [ )");
    Resources::SetContentRoot(content.path());
    ScenePreload::Begin("Broken");
    ScenePreload::Begin("../outside");
    ScenePreload::Begin("NoSuchScene");
    EXPECT_NO_THROW(ScenePreload::Finish());
    EXPECT_FALSE(ScenePreload::Busy());
    try {
        SceneLoader::Build("Broken");
        FAIL() << "a broken template must stop the load";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("templates/Bad.json"), std::string::npos) << e.what();
    }
}

} // namespace
