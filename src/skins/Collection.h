#pragma once
// The collection: one page per skin of the catalogue, in catalogue order, with how each skin is
// won and what the screen can do about it (buy it with coins, visit its link, fly with it). The
// same component, without pages, is the menu's collection button: the owned count, the icon and
// the alert that shows until the screen has been seen once.
#include "core/Events.h"
#include "platform/data/Data.h"
#include "skins/SkinLockPanels.h"

namespace Engine {
class Image;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
} // namespace Engine

namespace Tavvik {

class ButtonDisplay;
class SkinSetting;
class SkinSettingDisplay;

class Collection : public SkinLockPanels {
public:
    Engine::TemplateRef m_layoutCell;          // one page; carries a SkinSettingDisplay
    Engine::Ref<Engine::RectTransform> m_root; // the pager's content; absent on the button
    Engine::Ref<Engine::Text> m_counter;
    Engine::Ref<Engine::Image> m_icon;
    Engine::Ref<Engine::Image> m_screenshotBackground;
    Engine::Ref<Engine::ScrollRect> m_pageScroller;
    Engine::Ref<SkinSettingDisplay> m_display; // the large card of the current skin
    Engine::Ref<Engine::GameObject> m_play;
    Engine::Ref<Engine::GameObject> m_locked;
    Engine::Ref<Engine::Image> m_lockedGameIcon;
    Engine::Ref<Engine::GameObject> m_new;
    Engine::Ref<Engine::Text> m_description;
    Engine::Ref<Engine::Slider> m_progressionSlider;
    Engine::Ref<Engine::Text> m_progressionText;
    Engine::Ref<Engine::GameObject> m_alert;

    // Buttons.
    void SelectSkin();
    void SelectRandom();
    void Unlock();
    void PayCurrency();

    int index() const { return _index; }
    bool built() const { return _init; }
    const SkinSetting* Current() const;
    // The card of page p_index, or nullptr.
    SkinSettingDisplay* Card(int p_index) const;

    void HandleEvent(const DisplayCollectionEvent& p_event);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<Collection>& p_type);

    // Cards are filled this many pages either side of the current one.
    static constexpr int FillBefore = 10, FillAfter = 9;

private:
    void Build();
    void ChangePage(int p_page);
    void ShowCurrent();
    void RefreshAlert();
    bool HasPages() const { return static_cast<bool>(m_root); }

    int _index = 0;
    int _startPage = 0;
    bool _init = false;
    bool _started = false;
};

} // namespace Tavvik
