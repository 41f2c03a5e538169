/*
 * Drives a demo screen with a coin counter, a shop button, a pager, a slider and a reward popup. A
 * claim sets _claimed and _pending and schedules PayReward, which moves the pending amount to the
 * counter either after the delay or when the popup closes, whichever comes first. Update refreshes
 * the buttons, the page label and the safe area by polling, while the slider label changes only
 * when ShowSlider is called.
 */
#include "platform/animation/UIDemoScreen.h"

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/runtime/GameObject.h"
#include "platform/render/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UICounter.h"

namespace Engine {

// Does nothing if the popup is already open, so a second call cannot reset _claimed and allow
// another claim in the same showing.
void UIDemoScreen::OpenPopup() {
    if (!popup || popup->activeSelf())
        return;
    _claimed = false;
    popup->SetActive(true);
}

void UIDemoScreen::ClosePopup() {
    // Cancelled before paying, so that no old timer is left. Otherwise, closing, reopening and
    // claiming again within the delay would let the first timer pay the second reward early.
    CancelInvoke(&UIDemoScreen::PayReward);
    PayReward(); // closing before the coins counted still pays
    if (popup)
        popup->SetActive(false);
}

void UIDemoScreen::Claim() {
    if (_claimed)
        return;
    _claimed = true;
    if (claimAnimator)
        claimAnimator->SetTrigger("Claim");
    // Set before scheduling, because PayReward takes the amount from here and treats 0 as nothing
    // to pay.
    _pending = reward;
    Invoke(&UIDemoScreen::PayReward, rewardDelay);
}

void UIDemoScreen::PayReward() {
    if (coins && _pending != 0)
        coins->Add(_pending);
    _pending = 0; // paid once per claim
}

void UIDemoScreen::Buy() {
    // Checks the price itself, since the button's state is only as fresh as the last Update.
    // Having exactly the price is enough.
    if (!coins || coins->value < price)
        return;
    coins->Add(-price);
}

// Pages count from 0, so the first of three shows as "1 / 3".
void UIDemoScreen::ShowPage() {
    if (pager && pageLabel)
        pageLabel->text =
            std::to_string(pager->currentPage() + 1) + " / " + std::to_string(pager->pageCount());
}

// Rounds to the nearest percent: 0.246 shows 25%, where plain truncation would give 24%.
void UIDemoScreen::ShowSlider() {
    if (slider && sliderLabel)
        sliderLabel->text =
            "Music " + std::to_string(int(std::lround(slider->normalizedValue() * 100))) + "%";
}

// Stretches the rectangle over its parent, then insets it by the unsafe margins, divided by the
// canvas scale to turn pixels into canvas units. On a screen 2000 high at scale 2, a safe area
// from y 100 to 1900 gives a bottom offset of 100 / 2 = 50 and a top offset of -(2000 - 1900) / 2
// = -50.
void UIDemoScreen::FitSafeArea() {
    RectTransform* rt = safeArea.Get();
    if (!rt)
        return;
    Canvas* canvas = rt->canvas();
    float s = canvas ? canvas->scaleFactor() : 1.f;
    Rect area = Screen::safeArea();
    float w = float(Screen::width()), h = float(Screen::height());
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 0.5f};
    rt->SetOffsetMin({area.x / s, area.y / s});
    rt->SetOffsetMax({-(w - area.xMax()) / s, -(h - area.yMax()) / s});
}

void UIDemoScreen::Start() {
    ShowPage();
    ShowSlider();
    FitSafeArea();
}

void UIDemoScreen::Update() {
    if (buyButton && coins)
        buyButton->interactable = coins->value >= price;
    if (claimButton)
        claimButton->interactable = !_claimed;
    ShowPage();
    // Repeated each frame so that a resize or rotation is followed.
    FitSafeArea();
}

void UIDemoScreen::Reflect(TypeBuilder<UIDemoScreen>& t) {
    t.Field("coins", &UIDemoScreen::coins)
        .Field("buyButton", &UIDemoScreen::buyButton)
        .Field("price", &UIDemoScreen::price)
        .Field("reward", &UIDemoScreen::reward)
        .Field("rewardDelay", &UIDemoScreen::rewardDelay)
        .Field("popup", &UIDemoScreen::popup)
        .Field("claimAnimator", &UIDemoScreen::claimAnimator)
        .Field("claimButton", &UIDemoScreen::claimButton)
        .Field("pager", &UIDemoScreen::pager)
        .Field("pageLabel", &UIDemoScreen::pageLabel)
        .Field("slider", &UIDemoScreen::slider)
        .Field("sliderLabel", &UIDemoScreen::sliderLabel)
        .Field("safeArea", &UIDemoScreen::safeArea);
    // Makes the public actions available by name; PayReward stays out, as it should run only
    // through Claim and ClosePopup.
    t.Method("OpenPopup", &UIDemoScreen::OpenPopup)
        .Method("ClosePopup", &UIDemoScreen::ClosePopup)
        .Method("Claim", &UIDemoScreen::Claim)
        .Method("Buy", &UIDemoScreen::Buy)
        .Method("ShowPage", &UIDemoScreen::ShowPage)
        .Method("ShowSlider", &UIDemoScreen::ShowSlider);
}

ENGINE_REGISTER(UIDemoScreen)

} // namespace Engine
