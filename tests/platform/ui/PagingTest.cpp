// The paging scroll view: drags that snap back or turn the page, flicks, the ends' give, page
// buttons, the current page as the strip moves, pages added later, and drags that start on a
// button or a read-only slider inside a page.
#include "support/UITest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"

using namespace Engine;

namespace {

class PagingTest : public UITest::Fixture {
public:
    static void SetUpTestSuite() { Open(540, 960); }
    static void TearDownTestSuite() { Graphics::Shutdown(); }

protected:
    // Five pages 600 canvas units apart (300 screen pixels at this size) in a full-width view.
    void SetUp() override {
        Fixture::SetUp();
        GameObject* canvas = MakeCanvas();
        view = MakeRect("Pager", canvas, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 800});
        view->AddComponent<UIGraphic>();
        pager = view->AddComponent<ScrollRect>();
        pager->pageWidth = 600;
        pager->AddPageListener([this](int p_page) { changes.push_back(p_page); });
        GameObject* strip = MakeCentred("Pages", view, {0, 0}, {0, 0});
        for (int i = 0; i < 5; ++i) {
            GameObject* page = MakeCentred("Page " + std::to_string(i), strip, {0, 0}, {500, 700});
            page->AddComponent<Image>();
        }
        Frame();
    }
    // Lets the strip settle.
    void Settle() { Frames(90); }
    // A slow drag: many small steps, no flick.
    void SlowDrag(float p_pixels) { Drag(centre, centre + Vector2{p_pixels, 0}, 40); }

    GameObject* view = nullptr;
    ScrollRect* pager = nullptr;
    std::vector<int> changes;
    Vector2 centre{270, 480};
};

TEST_F(PagingTest, ADragShorterThanHalfAPageSnapsBackAndALongerOneTurnsIt) {
    ASSERT_EQ(pager->pageCount(), 5);
    SlowDrag(-100); // 200 canvas units: a third of a page
    EXPECT_EQ(pager->currentPage(), 0);
    Settle();
    EXPECT_FLOAT_EQ(pager->position(), 0);

    SlowDrag(-200);                     // 400 units
    EXPECT_EQ(pager->currentPage(), 1); // current as soon as the strip passes half a page
    Settle();
    EXPECT_FLOAT_EQ(pager->position(), 600);
    EXPECT_EQ(changes, std::vector<int>{1});
    // The page's picture moved with the strip: page 1 is now in the middle.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(Centre(view->transform()->Find("Pages/Page 1")->gameObject()).x, 270, 0.5f);
}

TEST_F(PagingTest, AQuickFlickTurnsThePageEvenWhenShort) {
    Drag(centre, centre + Vector2{-60, 0}, 2); // 120 units in two frames
    Settle();
    EXPECT_EQ(pager->currentPage(), 1);
    // The same distance slowly is not enough.
    Drag(centre, centre + Vector2{-60, 0}, 40);
    Settle();
    EXPECT_EQ(pager->currentPage(), 1);
}

TEST_F(PagingTest, TheEndsGiveALittleAndSpringBack) {
    SlowDrag(100); // past the first page
    EXPECT_LT(pager->position(), 0);
    EXPECT_GT(pager->position(), -200 * 0.5f); // less than the finger moved
    Settle();
    EXPECT_FLOAT_EQ(pager->position(), 0);
    EXPECT_EQ(pager->currentPage(), 0);
}

TEST_F(PagingTest, PageButtonsMoveThroughEveryPageAndStopAtTheEnds) {
    pager->GoToPage(2);
    Settle();
    EXPECT_EQ(changes, (std::vector<int>{1, 2})); // passing page 1 on the way
    pager->GoToPage(10, true);
    EXPECT_EQ(pager->currentPage(), 4);
    EXPECT_FLOAT_EQ(pager->position(), 2400);
    pager->NextPage();
    Settle();
    EXPECT_EQ(pager->currentPage(), 4);
    pager->PreviousPage();
    pager->PreviousPage(); // quick taps add up
    Settle();
    EXPECT_EQ(pager->currentPage(), 2);
    pager->GoToPage(-3);
    Settle();
    EXPECT_EQ(pager->currentPage(), 0);
}

TEST_F(PagingTest, PagesAddedLaterAreLaidOutAtTheEnd) {
    GameObject* strip = view->transform()->Find("Pages")->gameObject();
    GameObject* extra = MakeCentred("Page 5", strip, {0, 0}, {500, 700});
    extra->AddComponent<Image>();
    Frame();
    EXPECT_EQ(pager->pageCount(), 6);
    EXPECT_FLOAT_EQ(extra->GetComponent<RectTransform>()->anchoredPosition.x, 3000);
    pager->GoToPage(5, true);
    EXPECT_NEAR(Centre(extra).x, 270, 0.5f);
}

TEST_F(PagingTest, ADragFromAButtonTurnsThePageInsteadOfClicking) {
    int clicks = 0;
    GameObject* page = view->transform()->Find("Pages/Page 0")->gameObject();
    GameObject* go = MakeCentred("Select", page, {0, 0}, {300, 150});
    go->AddComponent<Image>();
    go->AddComponent<Button>()->AddListener([&] { ++clicks; });
    // A read-only progress bar on the page does not keep the drag for itself.
    GameObject* bar = MakeCentred("Progress", page, {0, 200}, {400, 60});
    bar->AddComponent<Image>();
    bar->AddComponent<Slider>()->interactable = false;
    Frame();

    Tap(centre);
    EXPECT_EQ(clicks, 1);
    SlowDrag(-200);
    Settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pager->currentPage(), 1);
    pager->GoToPage(0, true);
    Vector2 onBar = Centre(bar);
    Drag(onBar, onBar + Vector2{-200, 0}, 40);
    Settle();
    EXPECT_EQ(pager->currentPage(), 1);
    EXPECT_FLOAT_EQ(bar->GetComponent<Slider>()->value(), 0.f);
}

} // namespace
