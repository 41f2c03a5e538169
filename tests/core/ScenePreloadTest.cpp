#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Game.h"
#include "core/ScenePreload.h"
#include "core/SceneSystem.h"
#include "platform/data/ContentError.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/Font.h"
#include "platform/render/Graphics.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureDecoder.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SessionReset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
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
        TextureDecoder::Stop();
        Texture::SetArtFolder("");
        EngineFixture::TearDown();
        Graphics::Shutdown();
    }
    // Reads the game scene ahead until the worker has pictures in hand or queued.
    static void StartDecoding() {
        ScenePreload::Begin("SceneGame");
        for (int step = 0; step < 1000 && !TextureDecoder::Busy(); ++step)
            ScenePreload::Step();
        ASSERT_TRUE(TextureDecoder::Busy());
    }
    TestSupport::TempFolder data{"preload"};
};

// The scene's biggest pictures, the ones that once held a splash frame for 5 to 25 ms each.
// The backdrop's layers come through their materials.
const char* const BigPictures[] = {"ui_screenshot_background", "ui_rays",     "ui_glow",
                                   "layer_mountains",          "layer_hills", "layer_clouds"};

void ExpectSamePicture(const Texture& p_ahead, const Texture& p_cold) {
    SCOPED_TRACE(p_cold.name);
    EXPECT_EQ(p_ahead.name, p_cold.name);
    ASSERT_EQ(p_ahead.width(), p_cold.width());
    ASSERT_EQ(p_ahead.height(), p_cold.height());
    EXPECT_EQ(p_ahead.filterMode(), p_cold.filterMode());
    EXPECT_EQ(p_ahead.isOpaque(), p_cold.isOpaque());
    const auto* aheadRects = p_ahead.alphaRects();
    const auto* coldRects = p_cold.alphaRects();
    ASSERT_EQ(aheadRects == nullptr, coldRects == nullptr);
    if (coldRects) {
        ASSERT_EQ(aheadRects->size(), coldRects->size());
        for (size_t i = 0; i < coldRects->size(); ++i) {
            const auto &a = (*aheadRects)[i], &c = (*coldRects)[i];
            EXPECT_TRUE(a.x0 == c.x0 && a.y0 == c.y0 && a.x1 == c.x1 && a.y1 == c.y1 &&
                        a.opaque == c.opaque)
                << "rectangle " << i;
        }
    }
    int differing = 0;
    for (int y = 0; y < p_cold.height(); ++y)
        for (int x = 0; x < p_cold.width(); ++x)
            differing += p_ahead.GetPixelRGBA(x, y) != p_cold.GetPixelRGBA(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// The splash shows for half a second and the fade for a third: by the frame that builds the game
// scene, what it names has been read ahead, a few milliseconds a frame.
TEST_F(ScenePreloadTest, TheSplashReadsTheGameSceneAheadOfItsLoad) {
    ASSERT_TRUE(Graphics::Init(true, 540, 960));
    const int before = ScenePreload::FilesRead();
    runtime.LoadSceneImmediate("SceneInit");
    int readBeforeTheSwitch = 0;
    for (int frame = 0; frame < 600 && runtime.sceneName() == "SceneInit"; ++frame) {
        readBeforeTheSwitch = ScenePreload::FilesRead() - before;
        // Pictures decode on a worker: let it keep up with the frames, however busy the machine.
        TextureDecoder::Wait();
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
    // The title's call to play (64 canvas units, half a pixel each at 540x960) finds its font
    // open at its size, the glyphs loaded.
    auto font = Font::Find("Lato-Black");
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->HasFace(Text::PixelsFor(64, 0.5f)));
    Frames(30);
    EXPECT_EQ(runtime.sceneName(), "SceneGame");
}

// The pictures the splash decodes on the worker are the textures a cold load makes: the same
// pixels, filter, opaque flag and see-through rectangles, so nothing drawn changes.
TEST_F(ScenePreloadTest, PicturesDecodedAheadAreTheOnesALoadMakes) {
    ASSERT_TRUE(Graphics::Init(true, 540, 960));
    runtime.LoadSceneImmediate("SceneInit");
    auto allCached = [] {
        return std::all_of(std::begin(BigPictures), std::end(BigPictures),
                           [](const char* p_name) { return Texture::IsCached(p_name); });
    };
    // The worker is let finish before each frame, so the splash gets through on a busy machine.
    for (int frame = 0; frame < 600 && runtime.sceneName() == "SceneInit" && !allCached();
         ++frame) {
        TextureDecoder::Wait();
        Frames(1);
    }
    ASSERT_EQ(runtime.sceneName(), "SceneInit") << "the splash ended before its read-ahead";
    std::vector<std::shared_ptr<Texture>> ahead;
    for (const char* name : BigPictures)
        ahead.push_back(Texture::Load(name));
    Texture::ClearCache();
    bool anySplit = false, anyOpaque = false;
    for (const auto& texture : ahead) {
        ASSERT_TRUE(texture);
        auto cold = Texture::Load(texture->name);
        ASSERT_TRUE(cold);
        ASSERT_NE(cold, texture);
        ExpectSamePicture(*texture, *cold);
        anySplit = anySplit || texture->alphaRects();
        anyOpaque = anyOpaque || texture->isOpaque();
    }
    EXPECT_TRUE(anySplit && anyOpaque) << "the pictures compared should show both";
}

// The fade can end while the worker still decodes: the scene then takes each picture the worker
// has finished or has in hand, reads the rest itself, and every name keeps one texture.
TEST_F(ScenePreloadTest, ASceneBuiltWhilePicturesDecodeFindsEachOnce) {
    ASSERT_TRUE(Graphics::Init(true, 540, 960));
    LogCapture log;
    runtime.LoadSceneImmediate("SceneInit");
    const int before = ScenePreload::FilesRead();
    for (int frame = 0;
         frame < 600 && !(TextureDecoder::Busy() && ScenePreload::FilesRead() - before > 20);
         ++frame)
        Frames(1);
    ASSERT_TRUE(TextureDecoder::Busy());
    SceneSystem::SwitchTo("SceneGame");
    Frames(1);
    ASSERT_EQ(runtime.sceneName(), "SceneGame");
    std::vector<std::shared_ptr<Texture>> drawn;
    for (auto* renderer : runtime.FindObjectsOfType<SpriteRenderer>(true))
        if (renderer->sprite && renderer->sprite->texture)
            drawn.push_back(renderer->sprite->texture);
    for (auto* image : runtime.FindObjectsOfType<Image>(true))
        if (image->sprite && image->sprite->texture)
            drawn.push_back(image->sprite->texture);
    ASSERT_GT(drawn.size(), 20u);
    // What the worker finished after the switch is taken on later frames, never as a second copy.
    TextureDecoder::Wait();
    Frames(2);
    EXPECT_FALSE(ScenePreload::Busy());
    for (const auto& texture : drawn)
        EXPECT_EQ(Texture::Load(texture->name), texture) << texture->name;
    EXPECT_FALSE(log.Contains("picture")) << "every picture of the scene is there";
}

// A new session, or the program's end, can come while the worker decodes: it is stopped and
// joined, what it decoded freed, and the next session reads ahead as the first did.
TEST_F(ScenePreloadTest, ResetOrExitWhileDecodingLeavesNothingBehind) {
    StartDecoding();
    SessionReset::Run();
    EXPECT_FALSE(ScenePreload::Busy());
    EXPECT_FALSE(TextureDecoder::Busy());
    Texture::ClearCache();
    ScenePreload::Begin("SceneGame");
    ScenePreload::Finish();
    for (const char* name : BigPictures)
        EXPECT_TRUE(Texture::IsCached(name)) << name;

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Texture::ClearCache();
            StartDecoding();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Reading ahead never reports nor hides broken content: the scene's load says what is wrong.
TEST_F(ScenePreloadTest, BrokenContentIsLeftToTheLoadToReport) {
    TestSupport::TempFolder content{"preload-content"};
    content.Write("scenes/Broken.json",
                  R"({ "objects": [ { "template": "Good" }, { "name": "Torn", "components": [] },
                                   { "template": "Bad" } ] })");
    content.Write("templates/Good.json", R"({ "name": "Good", "components": [] })");
    content.Write("templates/Bad.json", R"({ "name": "Bad", "components": [ )");
    content.Write("art/Torn.png", "\x89PNG\r\n\x1a\n not really a picture");
    Resources::SetContentRoot(content.path());
    Texture::SetArtFolder((content / "art").string());
    LogCapture log;
    ScenePreload::Begin("Broken");
    ScenePreload::Begin("../outside");
    ScenePreload::Begin("NoSuchScene");
    EXPECT_NO_THROW(ScenePreload::Finish());
    EXPECT_FALSE(ScenePreload::Busy());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
    EXPECT_FALSE(Texture::IsCached("Torn"));
    try {
        SceneLoader::Build("Broken");
        FAIL() << "a broken template must stop the load";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("templates/Bad.json"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Texture::Load("Torn"), nullptr);
    EXPECT_TRUE(log.Contains("Cannot read the picture")) << "the load reports the torn picture";
}

} // namespace
