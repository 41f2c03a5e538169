#pragma once
// The toolkit's demonstration screen (content/scenes/FixtureUI.json): a coin counter, a buy button
// that is enabled only while the coins cover its price, a pager of cards with its page label, a
// slider with its label, and a reward popup whose claim sequence runs on an Animator. It also fits
// its safe-area rectangle to the screen's safe area, as real screens do.
#include "platform/runtime/Component.h"
#include "platform/data/Data.h"

namespace Engine {

class Animator;
class Button;
class GameObject;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class UICounter;

class UIDemoScreen : public Component {
public:
    Ref<UICounter> coins;
    Ref<Button> buyButton;
    int price = 100;
    int reward = 250;
    float rewardDelay = 1.f; // the coins count up once the claim sequence has shown them
    Ref<GameObject> popup;
    Ref<Animator> claimAnimator;
    Ref<Button> claimButton;
    Ref<ScrollRect> pager;
    Ref<Text> pageLabel;
    Ref<Slider> slider;
    Ref<Text> sliderLabel;
    Ref<RectTransform> safeArea;

    void OpenPopup();
    void ClosePopup();
    void Claim();
    void Buy();
    void ShowPage();
    void ShowSlider();
    bool claimed() const { return _claimed; }

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<UIDemoScreen>& t);

private:
    void PayReward();
    void FitSafeArea();
    bool _claimed = false;
    int _pending = 0;
};

} // namespace Engine
