// Layout: the scaler at several screen sizes, anchors and pivots, RectTransforms that stay in step
// with their Transforms, and the safe area.
#include <cmath>

#include "platform/runtime/Log.h"
#include "platform/ui/UILayoutGroup.h"
#include "support/UITest.h"

using namespace Engine;

namespace {

// Builds canvases and rectangles on frames of known size and checks the screen positions and sizes
// that the layout gives them. The suite opens no frame up front: the tests call Open themselves,
// because several need a particular size and two loop over sizes, clearing the runtime before the
// next one. Positions set in canvas units are usually put through Canvas::ForceUpdateCanvases
// before they are read back in pixels. GetWorldCorners fills four points counter-clockwise from
// the bottom left, so index 0 and index 2 together describe an upright rectangle, and index 3 is
// its top left.
class LayoutTest : public UITest::Fixture {
public:
    static void TearDownTestSuite() { Graphics::Shutdown(); }
};

// The expected scale blends width / 1080 and height / 1920 geometrically: match 0 takes the width
// ratio, 1 the height ratio, and 0.5 the square root of their product. The width is that of the
// game area, not the frame. For 1080 x 1080 the area is 810 wide, the ratios are 0.75 and 0.5625,
// and a match of 0.5 gives sqrt(0.421875) = 0.649519.
struct ScaleCase {
    int width, height;
    float match;
    float scale;
    int areaWidth; // the game area: the frame up to a 3:4 aspect, then centred
};

TEST_F(LayoutTest, ScalerMatchesWidthHeightOrABlendAtEverySize) {
    const ScaleCase cases[] = {
        {540, 960, 0.f, 0.5f, 540},          {1080, 1920, 0.f, 1.f, 1080},
        {720, 1280, 0.f, 2.f / 3.f, 720},    {1080, 1080, 0.f, 0.75f, 810},
        {1080, 1080, 1.f, 0.5625f, 810},     {1080, 1080, 0.5f, 0.649519f, 810},
        {1920, 1080, 0.5f, 0.649519f, 810},  {600, 960, 1.f, 0.5f, 600},
        {1536, 2048, 0.5f, 1.231681f, 1536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                     std::to_string(c.match));
        Open(c.width, c.height);
        GameObject* canvas = MakeCanvas(c.match);
        Canvas* cv = canvas->GetComponent<Canvas>();
        EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-4f);
        // The size is in canvas units, so it is the area divided by the scale: 810 x 1080 pixels
        // at 0.75 make 1080 x 1440 units.
        EXPECT_NEAR(cv->size().x, c.areaWidth / c.scale, 0.02f);
        EXPECT_NEAR(cv->size().y, c.height / c.scale, 0.02f);
        // The canvas's own rectangle covers the whole game area, in the middle of the frame.
        Vector2 corners[4];
        Canvas::ForceUpdateCanvases();
        canvas->GetComponent<RectTransform>()->GetWorldCorners(corners);
        // Half of what the game area leaves over on a wide frame: (1080 - 810) / 2 = 135, or 555
        // for the 1920 x 1080 case, and 0 where the area fills the frame.
        const float left = (c.width - c.areaWidth) / 2.f;
        EXPECT_NEAR(corners[0].x, left, 0.01f);
        EXPECT_NEAR(corners[0].y, 0, 0.01f);
        EXPECT_NEAR(corners[2].x, left + c.areaWidth, 0.01f);
        EXPECT_NEAR(corners[2].y, c.height, 0.01f);
        runtime.Clear();
    }
    Open(540, 960);
    GameObject* fixed = GameObject::Create("Fixed");
    fixed->AddComponent<Canvas>();
    auto* scaler = fixed->AddComponent<CanvasScaler>();
    // In this mode the screen size plays no part: the scale stays 2, where matching the width of
    // this 540-pixel frame would give 0.5.
    scaler->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 2.f;
    EXPECT_FLOAT_EQ(fixed->GetComponent<Canvas>()->scaleFactor(), 2.f);
}

// One rectangle and where it must land on a 1080 x 1920 canvas. The rows below fill the fields in
// this order, with position and size as offsets from the anchors.
struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    // NAN stands for an edge that is not set. The test looks at x alone, so a row must give both
    // components or neither.
    Vector2 offsetMin{NAN, NAN}, offsetMax{NAN, NAN};
    Rect expected; // canvas units from the screen's bottom left
};

// The same layout at two screen sizes lands on the same reference rectangles, scaled.
TEST_F(LayoutTest, AnchorsAndPivotsPlaceRectanglesInTheParent) {
    // In the first row the anchor is the canvas's top right, (1080, 1920); the pivot, also top
    // right, goes to (1060, 1890), and taking off 200 x 100 leaves a bottom left of (860, 1790).
    // Where the anchors are apart, size adds to the span between them: the bottom bar is 1080 -
    // 100 = 980 wide.
    const AnchorCase cases[] = {
        {"top right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -30},
         {200, 100},
         {NAN, NAN},
         {NAN, NAN},
         {860, 1790, 200, 100}},
        {"stretched with edges",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {10, 20},
         {-30, -40},
         {10, 20, 1040, 1860}},
        {"bottom bar",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 50},
         {-100, 200},
         {NAN, NAN},
         {NAN, NAN},
         {50, 50, 980, 200}},
        {"centre, pivot bottom left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, -200},
         {300, 150},
         {NAN, NAN},
         {NAN, NAN},
         {640, 760, 300, 150}},
        {"left half",
         {0, 0},
         {0.5f, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {NAN, NAN},
         {NAN, NAN},
         {0, 0, 540, 1920}},
    };
    for (int size : {540, 1080}) {
        // Both sizes divide exactly, to 540 x 960 and 1080 x 1920, so the canvas measures 1080 x
        // 1920 units either way and one table serves both.
        Open(size, size * 16 / 9);
        float s = size / 1080.f;
        GameObject* canvas = MakeCanvas();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size));
            GameObject* go =
                MakeRect(c.name, canvas, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
            auto* rt = go->GetComponent<RectTransform>();
            // Offsets go in after MakeRect and replace the edges that position and size gave. The
            // stretched row would otherwise cover the whole canvas; with them it is 1080 - 10 - 30
            // = 1040 wide.
            if (!std::isnan(c.offsetMin.x))
                rt->SetOffsetMin(c.offsetMin);
            if (!std::isnan(c.offsetMax.x))
                rt->SetOffsetMax(c.offsetMax);
            Canvas::ForceUpdateCanvases();
            Vector2 k[4];
            rt->GetWorldCorners(k);
            EXPECT_NEAR(k[0].x, c.expected.x * s, 0.01f);
            EXPECT_NEAR(k[0].y, c.expected.y * s, 0.01f);
            EXPECT_NEAR(k[2].x, c.expected.xMax() * s, 0.01f);
            EXPECT_NEAR(k[2].y, c.expected.yMax() * s, 0.01f);
            // rect() is in canvas units, so unlike the corners it is not multiplied by s.
            EXPECT_NEAR(rt->rect().width, c.expected.width, 0.01f);
        }
        runtime.Clear();
    }
}

TEST_F(LayoutTest, NestedRectanglesFollowTheirParentsSizeScaleAndRotation) {
    Open(540, 960);
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeCentred("Panel", canvas, {0, 0}, {600, 400});
    GameObject* corner = MakeRect("Corner", panel, {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {50, 50});
    GameObject* fill = MakeRect("Fill", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    // The panel's centre is (540, 960) in canvas units and its top right corner lies 300 and 200
    // further on; the factor 0.5 turns units into pixels on this frame.
    EXPECT_NEAR(Centre(corner).x, (540 + 300) * 0.5f, 0.01f);
    EXPECT_NEAR(Centre(corner).y, (960 + 200) * 0.5f, 0.01f);
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->rect().width, 580, 0.01f);

    // Resizing the parent moves the anchored corner and stretches the fill.
    panel->GetComponent<RectTransform>()->sizeDelta = {800, 400};
    EXPECT_NEAR(Centre(corner).x, (540 + 400) * 0.5f, 0.01f);
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->rect().width, 780, 0.01f);

    // The parent's scale and rotation carry the child, and hits follow what is drawn.
    panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
    // The corner sits at (400, 200) from the panel's centre. Halved that is (200, 100), and a
    // quarter turn counter-clockwise makes it (-100, 200), which gives the sums below.
    panel->transform()->SetLocalRotation(90);
    Vector2 c = Centre(corner);
    EXPECT_NEAR(c.x, (540 - 100) * 0.5f, 0.01f);
    EXPECT_NEAR(c.y, (960 + 200) * 0.5f, 0.01f);
    EXPECT_TRUE(corner->GetComponent<RectTransform>()->ContainsScreenPoint(c));
    // The scaled square is 50 * 0.5 * 0.5 = 12.5 pixels across, so a point 20 pixels from its
    // centre misses it.
    EXPECT_FALSE(corner->GetComponent<RectTransform>()->ContainsScreenPoint(c + Vector2{20, 0}));
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    Open(540, 960);
    GameObject* canvas = MakeCanvas();
    GameObject* badge =
        MakeRect("Badge", canvas, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {80, 80});
    auto* rt = badge->GetComponent<RectTransform>();
    // The first update puts the Transform where the anchors say, so the position read next is a
    // settled one to step from.
    Canvas::ForceUpdateCanvases();
    // A clip or tween moves the Transform: the anchored position takes the same step.
    Vector3 local = badge->transform()->localPosition();
    badge->transform()->SetLocalPosition(local + Vector3{30, -40, 0});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(rt->anchoredPosition.x, -70, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.y, -140, 1e-3f);
    // The second update must keep the moved Transform, not put it back where the old anchored
    // position had it.
    EXPECT_NEAR(badge->transform()->localPosition().x, local.x + 30, 1e-3f);

    // A copy placed at a point before its rectangle wakes stays at that point.
    GameObject* panel =
        MakeRect("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {600, 400});
    // The panel's pivot is its bottom left, so local positions count from there. The coin's
    // anchors are at the panel's centre, (300, 200), which makes its anchored position (-180, 50).
    // The local position has to be set before the RectTransform is added, as that is the case
    // under test.
    GameObject* coin = GameObject::Create("Coin", panel->transform());
    coin->transform()->SetLocalPosition({120, 250, 0});
    auto* coinRect = coin->AddComponent<RectTransform>();
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(coin->transform()->localPosition().x, 120, 1e-3f);
    EXPECT_NEAR(coin->transform()->localPosition().y, 250, 1e-3f);
    EXPECT_NEAR(coinRect->anchoredPosition.x, 120 - 300, 1e-3f);
    EXPECT_NEAR(coinRect->anchoredPosition.y, 250 - 200, 1e-3f);
}

TEST_F(LayoutTest, LayoutGroupsStackChildrenAndFitAroundThem) {
    Open(1080, 1920); // one pixel per canvas unit
    GameObject* canvas = MakeCanvas();
    GameObject* list = MakeRect("List", canvas, {0, 1}, {0, 1}, {0, 1}, {100, -100}, {400, 10});
    auto* group = list->AddComponent<UILayoutGroup>();
    group->spacing = 10;
    group->paddingTop = 20;
    group->paddingBottom = 30;
    group->paddingLeft = 15;
    group->paddingRight = 25;
    group->fitContent = true;
    std::vector<GameObject*> rows;
    for (float h : {100.f, 50.f, 80.f})
        rows.push_back(MakeCentred("Row", list, {0, 0}, {40, h}));
    rows[1]->GetComponent<RectTransform>()->pivot = {0.2f, 0.9f}; // pivots do not matter
    GameObject* hidden = MakeCentred("Hidden", list, {0, 0}, {40, 500});
    // An inactive child takes neither room nor spacing; counted, this one would add 510 to the
    // height.
    hidden->SetActive(false);
    // The height of 10 given to the list is replaced here by the fitted one, 300.
    group->Arrange();
    Canvas::ForceUpdateCanvases();
    // The list: its top left at (100, 1820), as tall as its rows and padding.
    EXPECT_NEAR(list->GetComponent<RectTransform>()->rect().height,
                20 + 100 + 10 + 50 + 10 + 80 + 30, 1e-3f);
    // The first row starts below the top padding, and the next ones follow by height plus spacing:
    // 20, then 20 + 100 + 10 = 130, then 130 + 50 + 10 = 190.
    const float tops[] = {1820 - 20, 1820 - 130, 1820 - 190};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Vector2 c[4];
        rows[size_t(i)]->GetComponent<RectTransform>()->GetWorldCorners(c);
        EXPECT_NEAR(c[3].y, tops[i], 1e-3f);  // top edge
        EXPECT_NEAR(c[3].x, 100 + 15, 1e-3f); // stretched inside the padding
        EXPECT_NEAR(c[2].x, 100 + 400 - 25, 1e-3f);
    }
    // A row of icons, centred across, left to right.
    GameObject* bar = MakeRect("Bar", canvas, {0, 1}, {0, 1}, {0, 1}, {100, -600}, {600, 200});
    auto* row = bar->AddComponent<UILayoutGroup>();
    row->axis = LayoutAxis::Horizontal;
    // The icons keep their own widths, so the first spans 115 to 155 and the second 165 to 225.
    row->stretchChildren = false;
    row->spacing = 10;
    row->paddingLeft = 15;
    row->paddingTop = 20;
    row->paddingBottom = 30;
    std::vector<GameObject*> icons;
    for (float w : {40.f, 60.f})
        icons.push_back(MakeCentred("Icon", bar, {0, 0}, {w, 50}));
    row->Arrange();
    Canvas::ForceUpdateCanvases();
    Vector2 c[4];
    icons[1]->GetComponent<RectTransform>()->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 100 + 15 + 40 + 10, 1e-3f);
    EXPECT_NEAR(c[1].x, 100 + 15 + 40 + 10 + 60, 1e-3f);
    // Centred between the top and bottom padding.
    EXPECT_NEAR((c[0].y + c[3].y) / 2, 1320 - 200 + 30 + (200 - 30 - 20) / 2.f, 1e-3f);
}

TEST_F(LayoutTest, SafeAreaIsTheWholeScreenUntilACutOutIsSimulated) {
    Open(540, 960);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 540, 960));
    // The insets are top, bottom, left and right, and come out halved on this frame: 20 on the
    // left moves x to 10, 60 at the bottom moves y to 30, and 90 + 60 take 75 off the height.
    Screen::SetSafeAreaInsets(90, 60, 20, 40);
    Rect r = Screen::safeArea();
    EXPECT_NEAR(r.x, 10, 1e-3f);
    EXPECT_NEAR(r.y, 30, 1e-3f);
    EXPECT_NEAR(r.width, 540 - 30, 1e-3f);
    EXPECT_NEAR(r.height, 960 - 75, 1e-3f);
    // Insets that leave nothing of the screen are refused, with a message.
    LogCapture log;
    Screen::SetSafeAreaInsets(1000, 900, 0, 0);
    // A refused call does not keep the earlier insets; the area returns to the whole screen.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 540, 960));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

} // namespace
