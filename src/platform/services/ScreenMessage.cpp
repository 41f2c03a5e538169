/*
 * Show builds a small canvas with a shaded band and a text the first time it is needed, and later
 * calls reuse it. Live() holds the one reference that Show and Showing share. Update deactivates
 * the object once real time reaches _hideAt, and the next Show fills in the new text and activates
 * it again.
 */
#include "platform/services/ScreenMessage.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Engine {

namespace {
Ref<ScreenMessage>& Live() {
    static Ref<ScreenMessage> live;
    return live;
}
} // namespace

void ScreenMessage::Show(const std::string& p_text) {
    if (!Runtime::Exists())
        return;
    ScreenMessage* message = Live().Get();
    if (!message) {
        GameObject* root = GameObject::Create("ScreenMessage");
        Runtime::Get().DontDestroyOnLoad(root);
        root->AddComponent<Canvas>()->sortingOrder = 1000;
        root->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
        message = root->AddComponent<ScreenMessage>();

        GameObject* band = GameObject::Create("Band", root->transform());
        auto* bandRect = band->AddComponent<RectTransform>();
        bandRect->SetAnchors({0.f, 0.f}, {1.f, 0.f});
        bandRect->pivot = {0.5f, 0.f};
        bandRect->anchoredPosition = {0.f, 250.f};
        bandRect->sizeDelta = {-80.f, 120.f};
        auto* shade = band->AddComponent<Image>();
        shade->color = Color{0.106f, 0.063f, 0.188f, 0.85f};
        // With sorting order 1000 the band would win touches over lower canvases, so neither it
        // nor the text is a raycast target.
        shade->raycastTarget = false;

        GameObject* label = GameObject::Create("Text", band->transform());
        auto* labelRect = label->AddComponent<RectTransform>();
        labelRect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
        labelRect->sizeDelta = {-40.f, -16.f};
        message->_text = label->AddComponent<Text>();
        message->_text->fontSize = 36;
        message->_text->bestFit = true;
        message->_text->minSize = 18;
        message->_text->raycastTarget = false;
        Live().Reset(message);
    }
    message->_text->SetText(p_text);
    // A new message restarts the full time: one shown at 10 s would hide at 13 s, and another at
    // 12 s moves that to 15 s.
    message->_hideAt = Time::realtimeSinceStartup + ShowSeconds;
    message->gameObject()->SetActive(true);
}

std::string ScreenMessage::Showing() {
    ScreenMessage* message = Live().Get();
    // A hidden message keeps its old text, so the active flag decides whether anything is showing.
    if (!message || !message->gameObject()->activeSelf() || !message->_text)
        return "";
    return message->_text->text;
}

void ScreenMessage::Update() {
    if (Time::realtimeSinceStartup >= _hideAt)
        gameObject()->SetActive(false);
}

} // namespace Engine
