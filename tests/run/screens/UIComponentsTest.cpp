// The small interface components the screens are built from: settings, popups, button looks, the
// safe area, screen anchors, pictures and clips by name, counters, links and the developer panel.
#include "support/ScreensFixture.h"

#include <memory>

#include "core/GameData.h"
#include "core/SceneSystem.h"
#include "core/UISystem.h"
#include "core/Utils.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/AnimationResource.h"
#include "presentation/AnimatorSetState.h"
#include "presentation/ButtonBlink.h"
#include "presentation/ButtonDisplay.h"
#include "presentation/CreditsDisplay.h"
#include "presentation/CurrencyDisplay.h"
#include "presentation/DisableOnPopup.h"
#include "presentation/ImageOS.h"
#include "presentation/ImageResource.h"
#include "presentation/OpenUrl.h"
#include "presentation/Popup.h"
#include "presentation/RaycastClaim.h"
#include "presentation/ResetData.h"
#include "presentation/RewardDisplay.h"
#include "presentation/SafeArea.h"
#include "presentation/ScreenAnchor.h"

namespace ScreensTest {
namespace {

using Engine::AnimatorController;
using Engine::AnimatorParameterType;

// A machine with the boolean parameters the button components drive, and two states.
std::unique_ptr<AnimatorController> ButtonController() {
    // Returns the machine to the caller, who has to keep it alive as long as any animator uses it,
    // because SetController is given only the raw pointer.
    auto controller = std::make_unique<AnimatorController>();
    controller->name = "animators/TestButton";
    // The names must match what the button components set and what the tests read back with
    // GetBool.
    for (const char* name : {"Disable", "Blink", "Facebook"})
        controller->parameters.push_back({name, AnimatorParameterType::Bool, {}});
    Engine::AnimatorLayerData layer;
    // Neither state has a clip, as the tests look only at parameters and state names. The second
    // state lets a test tell a deliberate jump to "Pop" from the machine resting in "Idle".
    layer.states = {{"Idle", nullptr, 1.f}, {"Pop", nullptr, 1.f}};
    controller->layers = {layer};
    return controller;
}

// Adds nothing to the fixture; the name groups the tests of this file.
class UIComponentsTest : public Fixture {};

TEST_F(UIComponentsTest, TheFirstUISystemWinsAndOutlivesItsScene) {
    GameObject* first = Engine::Instantiate("UISystem");
    UISettings* settings = UISystem::Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->m_button->name, "ui_button");
    // The expected colour is written as bytes over 255, so 0x4F, which is 79, becomes about 0.31.
    EXPECT_EQ(settings->m_colorRare, (Engine::Color{0x4F / 255.f, 0xC3 / 255.f, 0xF7 / 255.f, 1}));
    EXPECT_EQ(settings->m_minigameDifficulties.size(), 5u);

    // The second system only points at these settings, so they are owned here and outlive it.
    auto other = std::make_unique<UISettings>();
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Engine::Ref<GameObject> second(GameObject::Create("Second"));
    second->AddComponent<UISystem>()->m_data = other.get();
    // The frame gives the second copy the chance to find the first one and go.
    Frames(1);
    EXPECT_FALSE(second) << "a later copy removes itself";
    EXPECT_EQ(UISystem::Settings(), settings);
    EXPECT_TRUE(first->dontDestroyOnLoad());
    // Destroyed by hand because the object is marked to survive scene changes; the frame after it
    // lets the removal finish.
    Engine::Destroy(first);
    Frames(1);
    EXPECT_EQ(UISystem::Settings(), nullptr) << "no settings without a live system";
}

TEST_F(UIComponentsTest, PopupsBlurOnlyWhenAskedButClosePopupAlwaysStopsTheBlur) {
    // The mode is read back throughout, so a live blur system has to be there before the first
    // popup.
    GameObject::Create("BlurSystem")->AddComponent<BlurSystem>();
    // Recording starts before the first popup opens, so the counts below are totals for the whole
    // test.
    Recorder* log = Record();
    auto* opener = GameObject::Create("Opener")->AddComponent<Popup>();
    opener->m_popup = Engine::TemplateRef{"PausePopup"};
    opener->m_blur = false;
    // The copy is made within the call, so popup() is set without waiting for a frame.
    opener->DisplayPopup();
    ASSERT_NE(opener->popup(), nullptr);
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::NoBlur);
    EXPECT_EQ(log->Count("PopupDisplay"), 1);

    // The copy closes itself; without blur it leaves a blur of someone else alone.
    BlurSystem::BlurScreen(BlurMode::Normal);
    // This Popup sits on the opened copy itself, so Close acts on the object that carries it and
    // not on something it opened.
    auto* self = opener->popup()->AddComponent<Popup>();
    self->m_blur = false;
    self->Close();
    // The copy is gone only after a frame, and the opener's reference then reads null.
    Frames(1);
    EXPECT_EQ(opener->popup(), nullptr);
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::Normal);
    EXPECT_EQ(log->Count("PopupHide"), 1);

    opener->m_blur = true;
    opener->DisplayPopup();
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::Normal);
    // Unlike Close with blur turned off, the static call ends the blur as well. It also announces
    // the close, which makes two hide events in total.
    Popup::ClosePopup(opener->popup());
    Frames(1);
    EXPECT_EQ(opener->popup(), nullptr);
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::NoBlur);
    EXPECT_EQ(log->Count("PopupHide"), 2);

    BlurSystem::BlurScreen(BlurMode::Dark);
    // This popup opened nothing and did not start the dark blur, and closing it ends that blur all
    // the same.
    auto* blurring = GameObject::Create("Blurred")->AddComponent<Popup>();
    Popup::ClosePopup(blurring->gameObject());
    EXPECT_EQ(BlurSystem::Mode(), BlurMode::NoBlur)
        << "ClosePopup stops the blur whatever the popup";
}

TEST_F(UIComponentsTest, DisableOnPopupHearsTheCloseWhileHidden) {
    GameObject* hud = GameObject::Create("HUD");
    // The component hides the very object it sits on, so it goes inactive together with the HUD.
    hud->AddComponent<DisableOnPopup>();
    Frames(1);
    NotificationSystem::Publish(PopupDisplayEvent());
    EXPECT_FALSE(hud->activeSelf());
    // The HUD spends these frames inactive. The component must keep its subscription through them,
    // or the close would go unheard and the HUD would stay hidden.
    Frames(2);
    NotificationSystem::Publish(PopupHideEvent());
    EXPECT_TRUE(hud->activeSelf());
}

TEST_F(UIComponentsTest, ButtonLooksFollowTheirSwitchAndTheSettings) {
    // The button pictures come from the settings, so the system has to exist before any display
    // picks its look.
    Engine::Instantiate("UISystem");
    auto controller = ButtonController();
    // One button to build: its size, the switch it is given, and the picture expected after that
    // switch.
    struct Case {
        bool large;
        bool enable;
        const char* sprite;
    };
    const Case cases[] = {{false, false, "ui_button_disabled"},
                          {true, false, "ui_button_large_disabled"},
                          {false, true, "ui_button"},
                          {true, true, "ui_button_large"}};
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("Button");
        go->AddComponent<Engine::RectTransform>();
        auto* image = go->AddComponent<Engine::Image>();
        auto* animator = go->AddComponent<Engine::Animator>();
        // Set before the display is added, so that the "Disable" parameter exists when the display
        // first sets it.
        animator->SetController(controller.get());
        auto* display = go->AddComponent<ButtonDisplay>();
        display->m_background.Reset(image);
        // Both fields are filled in before the first frame, when the display first applies its
        // look.
        display->m_large = c.large;
        Frames(1);
        // Never enabled: disabled.
        ASSERT_NE(image->sprite, nullptr);
        // Every button starts disabled, even those switched on later; only the size chooses the
        // picture here.
        EXPECT_EQ(image->sprite->name, c.large ? "ui_button_large_disabled" : "ui_button_disabled");
        EXPECT_TRUE(animator->GetBool("Disable"));
        display->SetEnable(c.enable);
        EXPECT_EQ(image->sprite->name, c.sprite);
        // The parameter is the reverse of the switch. The large enabled case goes from
        // "ui_button_large_disabled" with Disable true to "ui_button_large" with Disable false.
        EXPECT_EQ(animator->GetBool("Disable"), !c.enable);
    }

    GameObject* go = GameObject::Create("Blinking");
    auto* animator = go->AddComponent<Engine::Animator>();
    animator->SetController(controller.get());
    auto* blink = go->AddComponent<ButtonBlink>();
    blink->m_isFacebook = true;
    // The flag was set after the component was added, so the object is turned off and on to run
    // the enabling step again with the flag in place.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(animator->GetBool("Blink")) << "blinks from the start";
    EXPECT_TRUE(animator->GetBool("Facebook"));
    blink->SetEnable(false);
    EXPECT_FALSE(animator->GetBool("Blink"));
    // Removes the animators while their controller is still alive; the controller is freed when
    // the test returns, before the fixture is torn down.
    runtime.Clear();
}

// One row for SafeArea::Compute. The safe rectangle and the screen size are in pixels, scale is
// the number of pixels per canvas unit, and the expected insets are in canvas units.
struct SafeCase {
    const char* what;
    Engine::Rect safe;
    float width, height, scale;
    SafeArea::Insets expected;
};

TEST_F(UIComponentsTest, TheSafeAreaTurnsCutOutsIntoCanvasUnits) {
    // At the top, 32 units are forgiven: 1920 - 1820 = 100 leaves 68, while a bar of 24 leaves 0.
    // On the half-size screen 960 - 910 = 50 pixels, which at scale 0.5 is again 100 units and so
    // 68. The sides count in full: 90 on the left and 1920 - (90 + 1740) = 90 on the right. The
    // bottom cut-out of 80 gives no inset.
    const SafeCase cases[] = {
        {"no cut-outs", {0, 0, 1080, 1920}, 1080, 1920, 1, {0, 0, 0, 0}},
        {"a status bar under 32 units", {0, 0, 1080, 1896}, 1080, 1920, 1, {0, 0, 0, 0}},
        {"a notch of 100 units", {0, 0, 1080, 1820}, 1080, 1920, 1, {0, 0, 68, 0}},
        {"the same notch on a half-size screen", {0, 0, 540, 910}, 540, 960, 0.5f, {0, 0, 68, 0}},
        {"a home bar at the bottom stays", {0, 80, 1080, 1840}, 1080, 1920, 1, {0, 0, 0, 0}},
        {"side cut-outs of a landscape phone", {90, 0, 1740, 1080}, 1920, 1080, 1, {90, 90, 0, 0}},
    };
    for (const SafeCase& c : cases) {
        SafeArea::Insets got = SafeArea::Compute(c.safe, c.width, c.height, c.scale);
        EXPECT_FLOAT_EQ(got.left, c.expected.left) << c.what;
        EXPECT_FLOAT_EQ(got.right, c.expected.right) << c.what;
        EXPECT_FLOAT_EQ(got.top, c.expected.top) << c.what;
        EXPECT_FLOAT_EQ(got.bottom, c.expected.bottom) << c.what;
    }

    // On a screen: the rectangle's edges move in, and follow a change of the cut-outs.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    canvas->AddComponent<Engine::CanvasScaler>();
    GameObject* safe = GameObject::Create("Safe", canvas->transform());
    auto* rect = safe->AddComponent<Engine::RectTransform>();
    // Stretched over the whole canvas with no extra size, the rectangle starts with zero offsets,
    // so any later offset comes from the safe area.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    safe->AddComponent<SafeArea>();
    Frames(1);
    EXPECT_EQ(rect->offsetMax(), (Vector2{0, 0}));
    // The top gives 132 - 32 = 100, seen as an offset of -100 because the upper edge moves down.
    // The 60 at the bottom is ignored, so the lower edge stays at 0.
    Engine::Screen::SetSafeAreaInsets(132, 60, 0, 0); // reference pixels: a notch and a home bar
    Frames(1);
    EXPECT_NEAR(rect->offsetMax().y, -100.f, 0.01f);
    EXPECT_NEAR(rect->offsetMin().y, 0.f, 0.01f);
}

TEST_F(UIComponentsTest, ScreenAnchorsPinToTheViewEdgesWhateverTheCameraSize) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    // The tag is how the main camera is found.
    cameraObject->tag = "MainCamera";
    // Placed off the origin on purpose, to show below that the anchors do not take on the camera's
    // position.
    cameraObject->transform()->SetPosition({3, 2, -10});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->orthographicSize = 5;
    GameObject* top = GameObject::Create("Top");
    top->transform()->SetPosition({1, 0, 4});
    // The type is set after the component is added and before the first frame, which is when the
    // object is moved.
    top->AddComponent<ScreenAnchor>()->m_type = ScreenAnchorType::Top;
    GameObject* bottom = GameObject::Create("Bottom");
    bottom->AddComponent<ScreenAnchor>()->m_type = ScreenAnchorType::Bottom;
    Frames(1);
    // Only y changes, to plus the orthographic size at the top and minus it at the bottom. The
    // camera's own y of 2 is not added, and x and z keep the values 1 and 4.
    EXPECT_EQ(top->transform()->position(), (Engine::Vector3{1, 5, 4}));
    EXPECT_EQ(bottom->transform()->position().y, -5.f);
    camera->orthographicSize = 6.5f;
    // The anchor follows a new camera size on the next frame, so it cannot be placed once and
    // forgotten.
    Frames(1);
    EXPECT_EQ(top->transform()->position().y, 6.5f);
    EXPECT_EQ(bottom->transform()->position().y, -6.5f);
}

TEST_F(UIComponentsTest, PicturesClipsAndStatesByName) {
    GameObject* picture = GameObject::Create("Picture");
    picture->AddComponent<Engine::RectTransform>();
    auto* image = picture->AddComponent<Engine::Image>();
    // Built outside the object so that the path is filled in before the component wakes, which
    // happens as soon as it is added. The raw pointer owns the component only until AddComponent
    // takes it over below.
    auto* byName = std::make_unique<ImageResource>().release();
    byName->m_path = "icon_trophy";
    picture->AddComponent(std::unique_ptr<Engine::Component>(byName));
    ASSERT_NE(image->sprite, nullptr) << "the image on the same object";
    EXPECT_EQ(image->sprite->name, "icon_trophy");

    // A store badge: the Android picture serves the desktop too; an iPhone shows its own.
    for (auto platform :
         {Engine::RuntimePlatform::LinuxPlayer, Engine::RuntimePlatform::IPhonePlayer}) {
        // The platform is a global setting, changed before the badge is added because the picture
        // is chosen at that point.
        Engine::Application::platform = platform;
        GameObject* badge = GameObject::Create("Badge");
        badge->AddComponent<Engine::RectTransform>();
        auto* badgeImage = badge->AddComponent<Engine::Image>();
        // Filled in before it is added, as with the picture above, since the result is checked
        // without a frame in between.
        auto* os = std::make_unique<ImageOS>().release();
        os->m_image.Reset(badgeImage);
        os->m_android = Engine::Sprite::Find("icon_download");
        os->m_iOS = Engine::Sprite::Find("icon_star");
        badge->AddComponent(std::unique_ptr<Engine::Component>(os));
        EXPECT_EQ(badgeImage->sprite->name, platform == Engine::RuntimePlatform::IPhonePlayer
                                                ? "icon_star"
                                                : "icon_download");
    }
    // Put back so that the rest of this test, and the tests after it, do not run as an iPhone.
    Engine::Application::platform = Engine::RuntimePlatform::LinuxPlayer;

    GameObject* player = GameObject::Create("Player");
    GameObject::Create("Digits", player->transform());
    auto* animation = player->AddComponent<Engine::Animation>();
    auto* clipByName = std::make_unique<AnimationResource>().release();
    // The path includes its folder, but the animation knows the clip by the last part alone,
    // "CountdownTick".
    clipByName->m_path = "animations/CountdownTick";
    player->AddComponent(std::unique_ptr<Engine::Component>(clipByName));
    ASSERT_NE(animation->clip, nullptr);
    EXPECT_EQ(animation->GetClip("CountdownTick"), animation->clip);
    EXPECT_TRUE(animation->IsPlaying("CountdownTick")) << "it plays automatically";

    GameObject* machine = GameObject::Create("Machine");
    auto controller = ButtonController();
    auto* animator = machine->AddComponent<Engine::Animator>();
    animator->SetController(controller.get());
    auto* setState = machine->AddComponent<AnimatorSetState>();
    setState->m_animator.Reset(animator);
    // The state is entered on the first frame, so both fields only have to be set before it.
    setState->m_state = "Pop";
    Frames(1);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Pop");
    // No transition may be running: the state is entered at once and not blended in from "Idle".
    EXPECT_FALSE(animator->IsInTransition(0));
    // Clears the animator away before the local controller it points to is freed.
    runtime.Clear();
}

TEST_F(UIComponentsTest, CoinAndRewardLabels) {
    // Set before the display exists, so its first frame already has this amount to show.
    Game::User().m_currency = 1234567;
    GameObject* counter = GameObject::Create("Coins");
    auto* text = counter->AddComponent<Engine::Text>();
    auto* display = counter->AddComponent<CurrencyDisplay>();
    display->m_text.Reset(text);
    Frames(1);
    // Digits are grouped in threes from the right with spaces; an amount below a thousand, such as
    // 5, has none.
    EXPECT_EQ(text->text, "1 234 567");
    Game::User().m_currency = 5;
    // Changing the amount alone is not enough; the display redraws on this event. Delivery is
    // immediate, so no frame is needed before the check.
    NotificationSystem::Publish(CurrencyUpdateEvent());
    EXPECT_EQ(text->text, "5");

    GameObject* quiet = GameObject::Create("Quiet");
    auto* quietText = quiet->AddComponent<Engine::Text>();
    quietText->text = "set by its screen";
    auto* quietDisplay = quiet->AddComponent<CurrencyDisplay>();
    quietDisplay->m_text.Reset(quietText);
    // With this flag the display leaves the text alone at the start, so the screen that owns the
    // label can fill it in.
    quietDisplay->m_disableInit = true;
    Frames(1);
    EXPECT_EQ(quietText->text, "set by its screen");

    auto* reward = GameObject::Create("Reward")->AddComponent<RewardDisplay>();
    auto* label = reward->gameObject()->AddComponent<Engine::Text>();
    reward->m_reward.Reset(label);
    reward->SetReward(150);
    EXPECT_EQ(label->text, "150");
    Game::User().m_skins.push_back(UserData::DoubleCurrencySkin);
    // The skins are looked at on each call, so the same 150 now shows as 300.
    reward->SetReward(150);
    EXPECT_EQ(label->text, "300") << "the double-coin skin doubles every reward shown";
}

TEST_F(UIComponentsTest, LinksOpenOnlyAsWebOrMailAddresses) {
    std::vector<std::string> opened;
    // Records the addresses instead of starting a browser. The function holds a reference to the
    // local list, so it must be taken out again before the test ends.
    OpenUrl::SetOpener([&](const std::string& p_url) { opened.push_back(p_url); });
    auto* link = GameObject::Create("Link")->AddComponent<OpenUrl>();
    // With neither address set, an empty one is passed on. With only the iOS address that one is
    // used, and once the Android address is there it comes first on this platform.
    link->Open();
    link->m_urlIOS = "https://tavvik.example/ios";
    link->Open();
    link->m_urlAndroid = "https://tavvik.example/android";
    link->Open();
    EXPECT_EQ(opened, (std::vector<std::string>{"", "https://tavvik.example/ios",
                                                "https://tavvik.example/android"}));
    // Ends the use of the local list before it goes out of scope.
    OpenUrl::SetOpener(nullptr);

    // An address counts only if it begins with a web or mail scheme, in capitals or not, and has
    // something after it. A leading dash, a line break, a bare host name and other schemes are all
    // turned down.
    const std::pair<const char*, bool> addresses[] = {{"https://tavvik.example/credits", true},
                                                      {"HTTP://tavvik.example", true},
                                                      {"mailto:hello@tavvik.example", true},
                                                      {"", false},
                                                      {"https://", false},
                                                      {"file:///etc/passwd", false},
                                                      {"javascript:alert(1)", false},
                                                      {"tavvik.example", false},
                                                      {"https://tavvik.example/\nrm", false},
                                                      {"-https://tavvik.example", false}};
    for (const auto& [address, openable] : addresses)
        EXPECT_EQ(OpenUrl::IsOpenable(address), openable) << address;
    Engine::LogCapture log;
    // A refused address returns false and logs one warning, so the two calls make two.
    EXPECT_FALSE(OpenUrl::OpenInBrowser(""));
    EXPECT_FALSE(OpenUrl::OpenInBrowser("file:///etc/passwd"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 2);
}

TEST_F(UIComponentsTest, TheCreditsListEveryLinkOfTheConfigurationInOrder) {
    const auto& links = Game::Data().m_urlLinks;
    // With fewer than two links neither the order nor the spacing would be tested.
    ASSERT_GE(links.size(), 2u) << "the shipped configuration lists the credits";
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    GameObject* list = GameObject::Create("List", canvas->transform());
    list->AddComponent<Engine::RectTransform>();
    auto* credits = list->AddComponent<CreditsDisplay>();
    // The list itself is the root, so its children are exactly the cells and can be compared with
    // the links by index.
    credits->m_root.Reset(list->transform());
    credits->m_cell = Engine::TemplateRef{"CreditsCell"};
    credits->m_spacing = 150;
    // The cells are built on the first frame, after the root, the cell template and the spacing
    // have been set.
    Frames(1);
    const auto& cells = list->transform()->children();
    ASSERT_EQ(cells.size(), links.size());
    for (size_t i = 0; i < links.size(); ++i) {
        auto* url = cells[i]->gameObject()->GetComponent<OpenUrl>();
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(url->m_urlAndroid, links[i].m_urlAndroid);
        EXPECT_EQ(url->m_name->text, links[i].m_name);
        EXPECT_EQ(url->m_image->sprite, links[i].m_sprite);
        // Each cell hangs one spacing below the last: 0 for the first, -150 for the second, -300
        // for the third.
        EXPECT_FLOAT_EQ(
            cells[i]->gameObject()->GetComponent<Engine::RectTransform>()->anchoredPosition.y,
            -150.f * float(i));
    }
}

TEST_F(UIComponentsTest, AnInvisibleCatcherTakesTheTapAndDrawsNothing) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    canvas->AddComponent<Engine::CanvasScaler>();
    GameObject* behind = GameObject::Create("Behind", canvas->transform());
    behind->AddComponent<Engine::RectTransform>()->sizeDelta = {400, 400};
    behind->AddComponent<Engine::Image>()->color = {1, 0, 0, 1};
    int clicks = 0;
    behind->AddComponent<Engine::Button>()->AddListener([&] { ++clicks; });
    // Created after the red square under the same canvas, so it lies on top and is the first to be
    // offered a tap.
    GameObject* claim = GameObject::Create("Claim", canvas->transform());
    auto* rect = claim->AddComponent<Engine::RectTransform>();
    // Stretched to the whole canvas, the catcher covers the square wherever it is tapped.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    claim->AddComponent<RaycastClaim>();
    Frames(1);
    Tap(behind);
    EXPECT_EQ(clicks, 0) << "the catcher over it takes the tap";
    Engine::Graphics::RenderFrame();
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(Engine::Graphics::ReadFrame(pixels, width, height));
    // The frame is stored row by row with four bytes to a pixel. For a frame of 540 by 960 the
    // centre starts at (480 * 540 + 270) * 4 = 1037880.
    const size_t centre = (size_t(height / 2) * size_t(width) + size_t(width / 2)) * 4;
    EXPECT_GT(pixels[centre], 200) << "the red square still shows through";
    // Green is checked as well, because a catcher drawn in white would leave red high but raise
    // green.
    EXPECT_LT(pixels[centre + 1], 40);
    // The same tap gets through once the catcher is off, which proves that the catcher stopped it
    // and that the button itself works.
    claim->SetActive(false);
    Tap(behind);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIComponentsTest, TheDeveloperPanelStartsHiddenAndItsButtonsWork) {
    std::vector<std::string> loads;
    // Scene loads are only noted by name and nothing is built. The function refers to the local
    // list, so it is removed at the end of the test.
    Engine::Runtime::sceneBuilder = [&](const std::string& p_name) { loads.push_back(p_name); };
    // Kept so that the runtime's own check can be put back at the end.
    const auto exists = Engine::Runtime::sceneExists;
    Engine::Runtime::sceneExists = nullptr; // the panel's scenes, whether built yet or not
    GameObject::Create("Game")->AddComponent<Game>();
    // Reset and Minigame ask this switcher for their scenes, and no loaded scene provides one
    // here.
    Engine::Instantiate("SceneSystem");
    GameObject* panel = GameObject::Create("Admin");
    // The panel is assigned before the component is added, because it is hidden as the component
    // wakes, before any frame.
    auto* admin = std::make_unique<ResetData>().release();
    admin->m_adminPanel.Reset(panel);
    GameObject::Create("Developer")->AddComponent(std::unique_ptr<Engine::Component>(admin));
    EXPECT_FALSE(panel->activeSelf());
    admin->AdminPanel();
    EXPECT_FALSE(panel->activeSelf()) << "nothing in the game shows the panel";

    Recorder* log = Record();
    Game::User().m_currency = 10;
    admin->AddCurrency();
    // The button adds 5000 to the 10 already there and announces the change once.
    EXPECT_EQ(Game::User().m_currency, 5010);
    EXPECT_EQ(log->Count("Currency"), 1);

    Game::User().m_bestScore = 999;
    // Clears the saved user data, coins and best score alike, and then asks for the game scene.
    admin->Reset();
    EXPECT_EQ(Game::User().m_bestScore, 0);
    EXPECT_EQ(Game::User().m_currency, 0);
    // The switcher does not load at once, so time has to pass before the name is recorded.
    Seconds(0.5f);
    EXPECT_EQ(loads, std::vector<std::string>{"SceneGame"}) << "through the scene switcher";
    // Lets the first switch finish before another scene is asked for.
    Seconds(0.5f);
    // The panel went with its scene; the next scene's panel opens the minigame.
    GameObject::Create("Developer")->AddComponent<ResetData>()->Minigame();
    Seconds(0.5f);
    EXPECT_EQ(loads.back(), "SceneMinigame");
    // Both hooks are global, so they are restored here for the tests that follow.
    Engine::Runtime::sceneExists = exists;
    Engine::Runtime::sceneBuilder = nullptr;
}

} // namespace
} // namespace ScreensTest
