// The --script reader and player: bad lines named by file and line, taps fed through Input's
// event path at their time and place.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "app/autopilot/InputScript.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"

using namespace Engine;

namespace {

class InputScriptTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputScriptTest, BadScriptLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* where;
        const char* says;
    };
    const Case cases[] = {
        {"soon tap", "demo.txt:1:", "time in seconds"},
        {"-1 tap", "demo.txt:1:", "0 seconds or more"},
        {"1.5", "demo.txt:1:", "expected an action"},
        {"1 jump", "demo.txt:1:", "unknown action \"jump\""},
        {"# comment\n\n1 tap 5", "demo.txt:3:", "\"tap x y\""},
        {"1 tap 2000 10", "demo.txt:1:", "from 0 to 1080"},
        {"1 tap x y", "demo.txt:1:", "as numbers"},
        {"1 key", "demo.txt:1:", "key name"},
        {"1 key warp", "demo.txt:1:", "unknown key \"warp\""},
        {"1 screenshot   ", "demo.txt:1:", "file name"},
        {"1 quit now", "demo.txt:1:", "nothing after"},
        {"1 type", "demo.txt:1:", "text to type"},
        {"2 tap\n1 tap", "demo.txt:2:", "in order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Tavvik::InputScript::LoadText(c.text, "demo.txt");
            ADD_FAILURE() << "accepted";
        } catch (const Tavvik::InputScriptError& e) {
            std::string what = e.what();
            EXPECT_EQ(what.rfind(c.where, 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
    EXPECT_THROW(Tavvik::InputScript::Load("/nonexistent/demo.txt"), Tavvik::InputScriptError);
}

TEST_F(InputScriptTest, TypedTextArrivesWholeEvenPastOneEventsRoom) {
    // Longer than one text event holds, with characters of several bytes at the cut.
    const std::string text = "redis://board.example:6379/é-éé-ééé-été";
    Tavvik::InputScript::LoadText("0.5 type " + text + "\n", "demo.txt");
    Input::Poll(0.5);
    EXPECT_EQ(Input::inputString(), text);
    Input::Poll(0.6);
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputScriptTest, ScriptedTapPressesThenReleasesAtItsPlace) {
    Tavvik::InputScript::LoadText("# taps\n0.5 tap 270 480\n0.5 tap\n", "demo.txt");
    EXPECT_FALSE(Input::Poll(0.4));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Input::Poll(0.5);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // Reference pixels from the top left of 1080 x 1920; screen points from the bottom left.
    EXPECT_NEAR(Input::mousePosition().x, 135.f, 1.f);
    EXPECT_NEAR(Input::mousePosition().y, 720.f, 1.f);
    Input::Poll(0.52);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The second tap, due at the same time, takes the next frame; no place means the centre.
    Input::Poll(0.53);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_NEAR(Input::mousePosition().x, 270.f, 1.f);
    EXPECT_NEAR(Input::mousePosition().y, 480.f, 1.f);
    EXPECT_FALSE(Tavvik::InputScript::finished());
    Input::Poll(0.54);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Tavvik::InputScript::finished());
}

} // namespace
