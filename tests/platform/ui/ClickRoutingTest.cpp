// Who gets the pointer: the top-most raycast target, blocking what lies behind; CanvasGroups that
// let touches through or switch buttons off; canvases in sorting order; clicks that need the press
// and the release on the same button; buttons calling methods named in content.
#include "support/UITest.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/data/Instantiate.h"
#include "platform/ui/RectMask2D.h"

using namespace Engine;

namespace {

// A component whose method content can name.
class ClickProbe : public Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
    static void Reflect(TypeBuilder<ClickProbe>& t) { t.Method("Hit", &ClickProbe::Hit); }
};
ENGINE_REGISTER(ClickProbe)

class ClickRoutingTest : public UITest::Fixture {
public:
    static void SetUpTestSuite() { Open(540, 960); }
    static void TearDownTestSuite() { Graphics::Shutdown(); }

protected:
    void SetUp() override {
        Fixture::SetUp();
        canvas = MakeCanvas();
    }
    // A button with a counting listener.
    Button* MakeButton(const std::string& p_name, GameObject* p_parent, Vector2 p_position,
                       Vector2 p_size, int& p_count) {
        GameObject* go = MakeCentred(p_name, p_parent, p_position, p_size);
        go->AddComponent<Image>();
        auto* button = go->AddComponent<Button>();
        button->AddListener([&p_count] { ++p_count; });
        return button;
    }
    GameObject* canvas = nullptr;
};

TEST_F(ClickRoutingTest, TheTopMostTargetTakesTheTapAndBlocksWhatLiesBehind) {
    int back = 0, front = 0;
    Button* behind = MakeButton("Behind", canvas, {0, 0}, {400, 400}, back);
    Button* over = MakeButton("Over", canvas, {100, 0}, {400, 400}, front);
    Frame(); // the event system comes with the canvas
    ASSERT_NE(EventSystem::current(), nullptr);

    Tap(Centre(over->gameObject()));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    // Where only the lower one lies, it gets the tap.
    Tap(Centre(behind->gameObject()) - Vector2{80, 0});
    EXPECT_EQ(back, 1);

    // A plain picture above both catches taps without doing anything with them...
    GameObject* backdrop =
        MakeRect("Backdrop", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* image = backdrop->AddComponent<Image>();
    Tap(Centre(over->gameObject()));
    EXPECT_EQ(front, 1);
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    // ...until it stops being a raycast target, or its group lets touches through.
    image->raycastTarget = false;
    Tap(Centre(over->gameObject()));
    EXPECT_EQ(front, 2);
    image->raycastTarget = true;
    auto* group = backdrop->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Tap(Centre(over->gameObject()));
    EXPECT_EQ(front, 3);
    // An inactive object catches nothing.
    group->blocksRaycasts = true;
    backdrop->SetActive(false);
    Tap(Centre(over->gameObject()));
    EXPECT_EQ(front, 4);
}

TEST_F(ClickRoutingTest, GroupsThatAreNotInteractableSwitchButtonsOffButStillBlock) {
    int back = 0, inPanel = 0;
    MakeButton("Behind", canvas, {0, 0}, {500, 500}, back);
    GameObject* panel = MakeCentred("Panel", canvas, {0, 0}, {300, 300});
    auto* group = panel->AddComponent<CanvasGroup>();
    Button* button = MakeButton("Button", panel, {0, 0}, {200, 200}, inPanel);
    Frame();

    group->interactable = false;
    Frame();
    Tap(Centre(button->gameObject()));
    EXPECT_EQ(inPanel, 0);
    EXPECT_EQ(back, 0); // the switched-off button still covers the one behind
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->targetGraphic->transitionTint, button->disabledColor);

    // A nested group that ignores its parents turns the button back on.
    GameObject* inner = button->gameObject();
    auto* own = inner->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    Frame();
    Tap(Centre(inner));
    EXPECT_EQ(inPanel, 1);
    EXPECT_EQ(button->targetGraphic->transitionTint, button->normalColor);

    // The button's own switch works the same way.
    button->SetInteractable(false);
    Tap(Centre(inner));
    EXPECT_EQ(inPanel, 1);
}

TEST_F(ClickRoutingTest, LaterCanvasesInSortingOrderAreOnTop) {
    int low = 0, high = 0;
    GameObject* popupCanvas = MakeCanvas(0.f, 5, "Popup");
    MakeButton("High", popupCanvas, {0, 0}, {300, 300}, high);
    MakeButton("Low", canvas, {0, 0}, {300, 300}, low); // made later, but on the lower canvas
    Frame();
    Tap({270, 480});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    popupCanvas->GetComponent<Canvas>()->sortingOrder = -1;
    Tap({270, 480});
    EXPECT_EQ(low, 1);
}

TEST_F(ClickRoutingTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
    int a = 0, b = 0;
    Button* left = MakeButton("A", canvas, {-300, 0}, {200, 200}, a);
    Button* right = MakeButton("B", canvas, {300, 0}, {200, 200}, b);
    Frame();
    Vector2 pa = Centre(left->gameObject()), pb = Centre(right->gameObject());
    Press(pa);
    EXPECT_TRUE(left->isPressed());
    EXPECT_EQ(left->targetGraphic->transitionTint, left->pressedColor);
    MoveTo(pb);
    Release(pb);
    EXPECT_EQ(a + b, 0);
    EXPECT_FALSE(left->isPressed());
    // Wandering off and coming back before letting go still clicks.
    Press(pa);
    MoveTo(pb);
    MoveTo(pa);
    Release(pa);
    EXPECT_EQ(a, 1);
}

TEST_F(ClickRoutingTest, MaskedPartsOutsideTheirViewCatchNothing) {
    int back = 0, hidden = 0;
    MakeButton("Behind", canvas, {0, 300}, {300, 200}, back);
    GameObject* view = MakeCentred("View", canvas, {0, 0}, {400, 400});
    view->AddComponent<RectMask2D>();
    MakeButton("Scrolled away", view, {0, 300}, {300, 200}, hidden); // above the view, clipped
    Frame();
    Tap({270, (960 + 300) * 0.5f});
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(back, 1);
}

TEST_F(ClickRoutingTest, ButtonsCallTheMethodsContentNames) {
    Resources::SetContentRoot(std::string(TAVVIK_FIXTURES_DIR) + "/ui");
    runtime.Clear();
    GameObject* menu = Instantiate("UIClickFixture");
    ASSERT_NE(menu, nullptr);
    Frame();
    Tap({270, 480});
    EXPECT_EQ(menu->GetComponent<ClickProbe>()->hits, 2); // both calls, in order
    // A method the type does not name for data stops the load, listing the ones it does.
    try {
        Instantiate("UIClickBadMethod");
        FAIL() << "expected a content error";
    } catch (const ContentError& e) {
        EXPECT_NE(e.expected.find("\"Hit\""), std::string::npos) << e.what();
        EXPECT_NE(e.jsonPath.find("onClick/0/method"), std::string::npos) << e.what();
    }
}

} // namespace
