// The drawing fixture scene at full size, driven like the game: the runtime's input and drawing
// systems, a timed script with a tap, a screenshot and a quit. The picture is checked with image
// statistics; TAVVIK_KEEP_SCREENSHOT=FILE keeps a copy to look at.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/autopilot/InputScript.h"
#include "platform/runtime/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/TextMesh.h"

#include "support/PngPicture.h"
#include "support/TempFolder.h"
#include "support/EngineFixture.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

struct Picture : TestSupport::PngPicture {
    using PngPicture::PngPicture;
    const std::uint8_t* At(int x, int y) const { return Bytes(x, y); }
};

class FixtureSceneTest : public TestSupport::EngineFixture {
public:
    static void SetUpTestSuite() { ASSERT_TRUE(Graphics::Init(true, 540, 960)); }
    static void TearDownTestSuite() { Graphics::Shutdown(); }

protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Resources::SetOverlayRoot(TAVVIK_FIXTURES_DIR "/game");
        runtime.AddSystem(Input::system());
        runtime.AddSystem(Graphics::system());
    }
    void TearDown() override {
        EngineFixture::TearDown();
    }
    TestSupport::TempFolder folder{"render"};
};

TEST_F(FixtureSceneTest, ScriptedRunDrawsSpritesTextMeshAndParticles) {
    std::string shot = (folder / "fixture.png").string();
    Tavvik::InputScript::LoadText("# the fixture, a second in\n"
                          "0.5 tap 540 960\n"
                          "1.0 screenshot " +
                              shot +
                              "\n"
                              "1.0 quit\n",
                          "demo.txt");
    runtime.LoadSceneImmediate("FixtureDraw");
    ASSERT_NE(Camera::main(), nullptr);
    int frames = 0;
    std::vector<int> tapFrames;
    while (!Application::quitRequested() && frames < 200) {
        runtime.Frame(1.f / 60.f);
        ++frames;
        if (Input::GetMouseButtonDown(0))
            tapFrames.push_back(frames);
    }
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(frames, 61); // the screenshot takes the frame at 1.0 s, the quit the next one
    ASSERT_EQ(tapFrames.size(), 1u);
    EXPECT_EQ(tapFrames[0], 30);
    ASSERT_TRUE(fs::exists(shot));
    if (const char* keep = std::getenv("TAVVIK_KEEP_SCREENSHOT"))
        fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);

    Picture picture(shot);
    ASSERT_NE(picture.surface, nullptr);
    ASSERT_EQ(picture.surface->w, 540);
    ASSERT_EQ(picture.surface->h, 960);
    // Many colours (art, gradient, text, particles), not a flat clear colour.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 960; y += 4)
        for (int x = 0; x < 540; x += 4) {
            const std::uint8_t* p = picture.At(x, y);
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    EXPECT_GT(colours.size(), 200u);
    // The sky runs from blue at the top to warm near the horizon.
    const std::uint8_t* top = picture.At(20, 5);
    const std::uint8_t* low = picture.At(20, 560);
    EXPECT_GT(top[2], top[0]);
    EXPECT_GT(low[0], top[0] + 60);
    // The title is white text in the top band.
    int white = 0;
    for (int y = 40; y < 130; ++y)
        for (int x = 150; x < 390; ++x) {
            const std::uint8_t* p = picture.At(x, y);
            white += p[0] > 240 && p[1] > 240 && p[2] > 240;
        }
    EXPECT_GT(white, 500);
    // The water fills the bottom with blue.
    const std::uint8_t* water = picture.At(270, 900);
    EXPECT_GT(water[2], water[0]);
}

} // namespace
