// The interface fixture screen played as a player would: scripted taps and a swipe through the
// runtime's input and drawing systems, screenshots checked pixel by pixel. Set
// TAVVIK_KEEP_SCREENSHOTS=DIR to keep the pictures and look at them.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/autopilot/InputScript.h"
#include "fixtures/UIDemoScreen.h"
#include "platform/animation/Animator.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UICounter.h"

#include "support/EngineFixture.h"
#include "support/PngPicture.h"
#include "support/TempFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

struct Picture : TestSupport::PngPicture {
    using PngPicture::PngPicture;
    // At a reference point (1080 x 1920 from the top left).
    SDL_Color At(float p_x, float p_y) const {
        int x = std::clamp(int(p_x / 1080.f * width()), 0, width() - 1);
        int y = std::clamp(int(p_y / 1920.f * height()), 0, height() - 1);
        const auto* p = Bytes(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Mean of warm minus blue over a reference rectangle (gold glows, coins).
    float Warmth(float p_x0, float p_y0, float p_x1, float p_y1) const {
        double sum = 0;
        int n = 0;
        for (float y = p_y0; y < p_y1; y += 4)
            for (float x = p_x0; x < p_x1; x += 4) {
                SDL_Color c = At(x, y);
                sum += (c.r + c.g) / 2.0 - c.b;
                ++n;
            }
        return n ? float(sum / n) : 0.f;
    }
    // Mean brightness over a reference rectangle.
    float Brightness(float p_x0, float p_y0, float p_x1, float p_y1) const {
        double sum = 0;
        int n = 0;
        for (float y = p_y0; y < p_y1; y += 4)
            for (float x = p_x0; x < p_x1; x += 4) {
                SDL_Color c = At(x, y);
                sum += (c.r + c.g + c.b) / 3.0;
                ++n;
            }
        return n ? float(sum / n) : 0.f;
    }
};

bool Near(SDL_Color p_a, int r, int g, int b, int p_tolerance) {
    return std::abs(p_a.r - r) <= p_tolerance && std::abs(p_a.g - g) <= p_tolerance &&
           std::abs(p_a.b - b) <= p_tolerance;
}

std::string Describe(SDL_Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

class FixtureScreenTest : public TestSupport::EngineFixture {
public:
    static void SetUpTestSuite() { ASSERT_TRUE(Graphics::Init(true, 540, 960)); }
    static void TearDownTestSuite() { Graphics::Shutdown(); }

protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Resources::SetOverlayRoot(TAVVIK_FIXTURES_DIR "/game");
        runtime.AddSystem(Input::system());
        runtime.AddSystem(Graphics::system());
        const char* keep = std::getenv("TAVVIK_KEEP_SCREENSHOTS");
        if (keep) {
            folder = keep;
            fs::create_directories(folder);
        } else {
            temporary.emplace("ui");
            folder = temporary->path();
        }
    }
    void TearDown() override {
        temporary.reset();
        EngineFixture::TearDown();
    }
    std::string Shot(const std::string& p_name) const {
        return (folder / (p_name + ".png")).string();
    }
    // Runs until the script quits (or a minute of frames).
    void Play(const std::string& p_script) {
        Tavvik::InputScript::LoadText(p_script, "fixture.txt");
        runtime.LoadSceneImmediate("FixtureUI");
        for (int i = 0; i < 3600 && !Application::quitRequested(); ++i)
            runtime.Frame(1.f / 60.f);
    }
    template <class T> T* Find() { return runtime.FindObjectOfType<T>(true); }

    std::optional<TestSupport::TempFolder> temporary; // unless the pictures are to be kept
    fs::path folder;
};

// Reference points of the fixture (1080 x 1920 from the top left).
constexpr float BuyX = 310, BuyY = 1650, GiftX = 770, GiftY = 1650, NextX = 900, ArrowY = 1220;
constexpr float ClaimX = 540, ClaimY = 1310, CloseX = 940, CloseY = 400;

TEST_F(FixtureScreenTest, PlayerBuysPagesSlidesAndClaimsTheGift) {
    std::ostringstream script;
    script << "0.3 screenshot " << Shot("1-start") << "\n"
           << "0.5 tap " << BuyX << " " << BuyY << "\n"    // 120 - 100 coins: buy turns off
           << "0.8 swipe 820 740 320 740 0.3\n"            // page 2, by finger
           << "1.3 tap " << NextX << " " << ArrowY << "\n" // page 3, by button
           << "1.5 tap 768 1450\n"                         // the slider at 80 %
           << "2.0 screenshot " << Shot("2-paged") << "\n"
           << "2.1 tap " << BuyX << " " << BuyY << "\n"   // disabled: nothing
           << "2.3 tap " << GiftX << " " << GiftY << "\n" // the popup opens
           << "2.6 tap " << BuyX << " " << BuyY << "\n"   // behind the backdrop: blocked
           << "2.9 screenshot " << Shot("3-popup") << "\n"
           << "3.0 tap " << ClaimX << " " << ClaimY << "\n" // the claim sequence
           << "3.45 screenshot " << Shot("4-claiming") << "\n"
           << "5.3 screenshot " << Shot("5-claimed") << "\n"
           << "5.4 tap " << CloseX << " " << CloseY << "\n"
           << "6.2 screenshot " << Shot("6-closed") << "\n"
           << "6.3 quit\n";
    Play(script.str());

    auto* demo = Find<UIDemoScreen>();
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->coins->value, 120 - 100 + 250);
    EXPECT_EQ(demo->pager->currentPage(), 2);
    EXPECT_NEAR(demo->slider->value(), 0.8f, 0.02f);
    EXPECT_FALSE(demo->popup->activeSelf());
    EXPECT_TRUE(demo->buyButton->IsInteractable()); // 270 coins cover the price again

    Picture start(Shot("1-start")), paged(Shot("2-paged")), popup(Shot("3-popup")),
        claiming(Shot("4-claiming")), claimed(Shot("5-claimed")), closed(Shot("6-closed"));
    ASSERT_TRUE(start.surface && paged.surface && popup.surface && claiming.surface &&
                claimed.surface && closed.surface);
    // The sky of the world camera shows around the interface.
    EXPECT_TRUE(Near(start.At(60, 330), 0x8f, 0xd3, 0xea, 12)) << Describe(start.At(60, 330));
    // The buy button: orange while 120 coins cover it, grey once 20 are left, orange again at 270.
    SDL_Color buyBefore = start.At(BuyX - 120, BuyY - 40),
              buyAfter = paged.At(BuyX - 120, BuyY - 40);
    SDL_Color buyAgain = closed.At(BuyX - 120, BuyY - 40);
    EXPECT_GT(int(buyBefore.r), int(buyBefore.b) + 80) << Describe(buyBefore);
    EXPECT_LT(std::abs(int(buyAfter.r) - int(buyAfter.b)), 30) << Describe(buyAfter);
    EXPECT_GT(int(buyAgain.r), int(buyAgain.b) + 80) << Describe(buyAgain);
    // The slider's green fill reaches past 70 % after the tap at 80 %, not before.
    SDL_Color fillBefore = start.At(160 + 0.72f * 760, 1450),
              fillAfter = paged.At(160 + 0.72f * 760, 1450);
    EXPECT_GT(fillAfter.g, fillAfter.r + 40) << Describe(fillAfter);
    EXPECT_LT(int(fillBefore.g), int(fillBefore.r) + 40) << Describe(fillBefore);
    // The popup: the screen behind is frosted and darker.
    EXPECT_LT(popup.Brightness(40, 1750, 1040, 1900), start.Brightness(40, 1750, 1040, 1900) - 20);
    // Mid-claim the rays glow gold behind the gift; once claimed the gold reward text shows.
    EXPECT_GT(claiming.Warmth(200, 500, 880, 1100), popup.Warmth(200, 500, 880, 1100) + 15);
    // The reward's gold digits sit where the idle popup shows only the cream page.
    EXPECT_GT(claimed.Warmth(400, 1040, 680, 1140), popup.Warmth(400, 1040, 680, 1140) + 40);
    // Closed again: no frost over the bottom of the screen.
    EXPECT_NEAR(closed.Brightness(40, 1750, 1040, 1900), start.Brightness(40, 1750, 1040, 1900),
                25);
}

TEST_F(FixtureScreenTest, TheScreenKeepsClearOfASimulatedCutOut) {
    auto topOf = [&](const char* p_path) {
        runtime.Frames(2);
        Canvas::ForceUpdateCanvases();
        Vector2 c[4];
        GameObject::Find(p_path)->GetComponent<RectTransform>()->GetWorldCorners(c);
        return 960.f - c[3].y; // screen pixels from the top
    };
    runtime.LoadSceneImmediate("FixtureUI");
    float plain = topOf("Screen/Safe/Top Bar");
    EXPECT_NEAR(plain, 30 * 0.5f, 0.01f);
    runtime.Clear();
    Screen::SetSafeAreaInsets(120, 80, 0, 0);
    runtime.LoadSceneImmediate("FixtureUI");
    EXPECT_NEAR(topOf("Screen/Safe/Top Bar"), (120 + 30) * 0.5f, 0.01f);
    Screen::SetSafeAreaInsets(0, 0, 0, 0);
}

} // namespace

namespace {

TEST(ScriptSwipeTest, BadSwipeLinesNameTheLine) {
    const char* cases[] = {"1 swipe 0 0 100", "1 swipe 0 0 1100 10", "1 swipe 0 0 10 10 0",
                           "1 swipe a 0 10 10"};
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        try {
            Tavvik::InputScript::LoadText(std::string("# swipes\n") + line + "\n", "swipes.txt");
            ADD_FAILURE() << "expected a script error";
        } catch (const Tavvik::InputScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("swipes.txt:2:"), std::string::npos) << e.what();
        }
    }
    Tavvik::InputScript::LoadText("0.5 swipe 800 700 200 700 0.5\n", "swipes.txt");
    EXPECT_FALSE(Tavvik::InputScript::finished());
    Input::Reset();
}

} // namespace
