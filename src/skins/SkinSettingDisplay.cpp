/*
 * Fills one card from a skin and keeps its label shimmering. SetSetting reads ownership when the
 * skin changes, makes the bird on first need and hands over to UpdateDisplay, which works from the
 * stored flags. Update then recolours the rarity label from the shared phase _dt. Share runs
 * beside this: it starts a capture and finishes in a callback, with _sharing refusing a second
 * share in between.
 */
#include "skins/SkinSettingDisplay.h"

#include <cmath>

#include "core/NotificationSystem.h"
#include "core/SkinSetting.h"
#include "core/UISettings.h"
#include "core/UISystem.h"
#include "platform/animation/Animation.h"
#include "platform/data/Instantiate.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/ScreenshotSystem.h"
#include "presentation/ShareComposition.h"
#include "skins/SkinDisplay.h"

namespace Tavvik {

void SkinSettingDisplay::Reflect(Engine::TypeBuilder<SkinSettingDisplay>& p_type) {
    p_type.Field("m_animation", &SkinSettingDisplay::m_animation)
        .Field("m_name", &SkinSettingDisplay::m_name)
        .Field("m_rarity", &SkinSettingDisplay::m_rarity)
        .Field("m_specialHint", &SkinSettingDisplay::m_specialHint)
        .Field("m_new", &SkinSettingDisplay::m_new)
        .Field("m_displayUnknownState", &SkinSettingDisplay::m_displayUnknownState)
        .Field("m_image", &SkinSettingDisplay::m_image)
        .Field("m_colorUnknownState", &SkinSettingDisplay::m_colorUnknownState)
        .Field("m_colorTextUnknownState", &SkinSettingDisplay::m_colorTextUnknownState)
        .Field("m_skinDisplayRoot", &SkinSettingDisplay::m_skinDisplayRoot);
    p_type.Method("Share", &SkinSettingDisplay::Share);
}

void SkinSettingDisplay::Share() {
    const SkinSetting* skin = _setting;
    UISettings* settings = UISystem::Settings();
    if (!skin || _sharing || !settings || !settings->m_shareSkin)
        return;
    // One copy of the card, filled with the skin, rendered and then destroyed by the capture.
    Engine::GameObject* composition = Engine::Instantiate(settings->m_shareSkin);
    if (auto* layout = composition ? composition->GetComponent<ShareComposition>() : nullptr)
        layout->SetSkin(skin);
    // Set before the capture starts: a callback that ran at once would otherwise clear the flag
    // first and leave it stuck on true.
    _sharing = true;
    // The card may be gone when the picture is done, so the callback holds a Ref and asks it again
    // instead of capturing this.
    Engine::Ref<SkinSettingDisplay> self(this);
    const std::string text = ScreenshotSystem::ShareText("share.skin", skin->m_name);
    ScreenshotSystem::CaptureScreenshot(composition, [self, text](bool p_written) {
        if (SkinSettingDisplay* display = self.Get())
            display->_sharing = false;
        // Outside the check on the card, so a picture written after the card is gone is still
        // shared and counted.
        if (p_written && ScreenshotSystem::SharePicture(text))
            NotificationSystem::Publish(ShareSkinEvent{});
    });
}

ENGINE_REGISTER(SkinSettingDisplay)

void SkinSettingDisplay::SetSetting(const SkinSetting* p_setting) {
    if (Engine::Animation* animation = m_animation.Get())
        animation->PlayFromStart();
    if (p_setting == _setting)
        return;
    _setting = p_setting;
    const bool owned = p_setting && p_setting->IsOwned();
    _newSkin = !owned;
    _unknownState = m_displayUnknownState && !owned;
    // The bird is made once and reused for later skins; it is made again if its component has gone
    // since.
    if (!_skinDisplayComponent && m_skinDisplayRoot) {
        if (!_skinDisplayLayout)
            _skinDisplayLayout = Engine::TemplateRef{"SkinDisplay"};
        if (Engine::GameObject* bird =
                Engine::Instantiate(_skinDisplayLayout, m_skinDisplayRoot.Get())) {
            if (auto* display = bird->GetComponentInChildren<SkinDisplay>(true)) {
                _skinDisplay = display;
                _skinDisplayComponent.Reset(display);
            }
        }
    }
    // The raw pointer cannot tell that its bird was destroyed, but the Ref can. Clearing it here
    // keeps SetSkin below from being called on a dead object.
    if (!_skinDisplayComponent)
        _skinDisplay = nullptr;
    if (_skinDisplay)
        _skinDisplay->SetSkin(p_setting);
    UpdateDisplay();
}

void SkinSettingDisplay::Hide(bool p_hide) {
    if (_skinDisplayComponent && _skinDisplay)
        _skinDisplay->SetActive(!p_hide);
    if (Engine::Image* image = m_image.Get())
        image->SetEnabled(!p_hide);
}

bool SkinSettingDisplay::Shimmers() const {
    // Testing m_rarity here is what lets Update write to the label without a check of its own.
    return _setting && m_rarity &&
           (_setting->m_rarity == Rarity::Legendary || _setting->m_rarity == Rarity::Special);
}

void SkinSettingDisplay::UpdateDisplay() {
    const SkinSetting* skin = _setting;
    if (Engine::GameObject* badge = m_new.Get())
        badge->SetActive(_newSkin);
    if (!skin)
        return;
    const bool special = skin->m_availability == Availability::Special;
    if (Engine::Text* name = m_name.Get()) {
        name->text = _unknownState && special ? "???" : skin->m_name;
        name->color = _unknownState ? m_colorTextUnknownState : Engine::Color::white();
    }
    if (Engine::Text* rarity = m_rarity.Get()) {
        rarity->text = skin->LocalizedRarity();
        rarity->gameObject()->SetActive(skin->m_rarity != Rarity::Common);
        // Uses the current phase, so a label that changes skin joins the shimmer where it stands.
        rarity->color = skin->ColorRarity(_dt);
    }
    if (Engine::Text* hint = m_specialHint.Get())
        hint->text = skin->Hint();
    Engine::Color tint = Engine::Color::white();
    if (_unknownState)
        tint = special ? Engine::Color(0.f, 0.f, 0.f, 1.f) : m_colorUnknownState;
    if (Engine::Image* image = m_image.Get()) {
        // Brings back an image that Hide switched off for the skin shown before.
        image->SetEnabled(true);
        image->color = tint;
    }
    if (_skinDisplayComponent && _skinDisplay)
        _skinDisplay->SetTintColor(tint);
}

void SkinSettingDisplay::Update() {
    if (!Shimmers())
        return;
    // The phase stays below 1: at a rate of 0.2, a frame of 0.1 s adds 0.02, so 0.99 wraps to
    // 0.01.
    _dt = std::fmod(_dt + Engine::Time::deltaTime * ShimmerRate, 1.f);
    // fmod keeps the sign of its input, so a negative time step could leave -0.02; adding 1 turns
    // that into 0.98.
    if (_dt < 0.f)
        _dt += 1.f;
    m_rarity->color = _setting->ColorRarity(_dt);
}

} // namespace Tavvik
