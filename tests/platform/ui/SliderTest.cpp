// Slider values: clamping, whole numbers, reversed ranges, the fill and handle they move, pointer
// presses and drags along the track, and listeners called only for real changes.
#include <cmath>

#include "support/UITest.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

using namespace Engine;

namespace {

// Drives one slider by code and by pointer, and checks its value, the anchors of its fill and
// handle, and what its listener is told. SetUp builds a fresh slider for each test on the frame
// shared by the suite and records the listener's calls in heard, so a test can tell a silent
// change from an announced one. At turns a fraction of the track into the screen point to press.
class SliderTest : public UITest::Fixture {
public:
    static void SetUpTestSuite() { Open(540, 960); }
    static void TearDownTestSuite() { Graphics::Shutdown(); }

protected:
    void SetUp() override {
        Fixture::SetUp();
        GameObject* canvas = MakeCanvas();
        // 800 canvas units are 400 pixels on this frame, so the track runs from x = 70 to 470. At
        // repeats these numbers and must change with them.
        GameObject* go = MakeCentred("Slider", canvas, {0, 0}, {800, 80});
        go->AddComponent<Image>();
        GameObject* fill = MakeRect("Fill", go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // The fill lies over the slider's own image, so it is kept out of pointer hits.
        fill->AddComponent<Image>()->raycastTarget = false;
        GameObject* handle =
            MakeRect("Handle", go, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
        slider = go->AddComponent<Slider>();
        slider->fillRect = fill->GetComponent<RectTransform>();
        slider->handleRect = handle->GetComponent<RectTransform>();
        slider->AddListener([this](float v) { heard.push_back(v); });
        Frame();
    }
    // The screen point at a fraction of the track.
    Vector2 At(float p_fraction) const { return {270 + (p_fraction - 0.5f) * 400, 480}; }

    Slider* slider = nullptr;
    std::vector<float> heard;
};

// A range, the value set, and the value and fraction expected back. The fraction runs from min to
// max even when they are reversed.
struct ValueCase {
    float min, max;
    bool whole;
    float set, value, normalized;
};

TEST_F(SliderTest, ValuesStayInTheRange) {
    // For 10 to 0, a value of 2.5 gives (2.5 - 10) / (0 - 10) = 0.75. NAN falls back to 0, the
    // minimum there, and an empty range reports fraction 0 instead of dividing by zero.
    const ValueCase cases[] = {
        {0, 10, false, 12, 10, 1},
        {0, 10, false, -1, 0, 0},
        {0, 10, false, 2.5f, 2.5f, 0.25f},
        {0, 10, true, 3.6f, 4, 0.4f},
        {10, 0, false, 2.5f, 2.5f, 0.75f},
        {0, 10, false, NAN, 0, 0},
        {5, 5, false, 7, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " set " +
                     std::to_string(c.set));
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        // The range goes in first, since the value is fitted to the limits in force when it is
        // set.
        slider->SetValueWithoutNotify(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.value);
        EXPECT_NEAR(slider->normalizedValue(), c.normalized, 1e-5f);
    }
    EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, TheFillAndTheHandleFollowTheValue) {
    slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMin.x, 0);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.25f);
    EXPECT_NEAR(Centre(slider->handleRect->gameObject()).x, At(0.25f).x, 0.01f);
    slider->direction = SliderDirection::RightToLeft;
    // Assigning direction does not move the fill by itself, so the visuals are refreshed by hand;
    // the quarter then lies at the right, from 0.75 to 1.
    slider->UpdateVisuals();
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMin.x, 0.75f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1);
    // A filled image shows the value as its fill amount and keeps its whole rectangle.
    auto* image = slider->fillRect->gameObject()->GetComponent<Image>();
    image->type = ImageType::Filled;
    // Shrinking the rectangle as well would apply the value twice and show 0.6 * 0.6 = 0.36 of the
    // track.
    slider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.6f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMin.x, 0);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1);
}

TEST_F(SliderTest, PressingAndDraggingAlongTheTrackSetTheValue) {
    Press(At(0.75f));
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
    MoveTo(At(0.3f));
    MoveTo(At(0.2f));
    // This is x = -130, left of the screen, yet the drag goes on and the value stops at the
    // minimum.
    MoveTo(At(-0.5f)); // past the end
    Release(At(-0.5f));
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_NEAR(heard[0], 0.75f, 0.01f);
    EXPECT_FLOAT_EQ(heard.back(), 0.f);

    // Setting the value it already has tells nobody; a read-only slider ignores the finger.
    size_t before = heard.size();
    slider->SetValue(0.f);
    EXPECT_EQ(heard.size(), before);
    slider->interactable = false;
    Tap(At(0.9f));
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    EXPECT_EQ(heard.size(), before);
}

} // namespace
