#pragma once
// One skin's card: its bird, name, rarity label (legendary and special labels shimmer) and goal
// hint. A card that shows unknown skins hides what is not owned: a special skin is a black bird
// called "???", any other a tinted silhouette with its name. Used by the collection's pages,
// the unlock popup and the promotion panel.
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animation;
class Image;
class Text;
class Transform;
} // namespace Engine

namespace Tavvik {

class ISkinDisplay;
class SkinSetting;

class SkinSettingDisplay : public Engine::Component {
public:
    Engine::Ref<Engine::Animation> m_animation; // appear animation, restarted by every SetSetting
    Engine::Ref<Engine::Text> m_name;
    Engine::Ref<Engine::Text> m_rarity;
    Engine::Ref<Engine::Text> m_specialHint;
    Engine::Ref<Engine::GameObject> m_new; // shown while the skin is not owned
    bool m_displayUnknownState = false;
    Engine::Ref<Engine::Image> m_image; // tinted like the bird
    Engine::Color m_colorUnknownState{0.f, 0.f, 0.f, 1.f};
    Engine::Color m_colorTextUnknownState = Engine::Color::white();
    Engine::Ref<Engine::Transform> m_skinDisplayRoot; // where the bird is made

    // Shows a skin; showing the one already shown only restarts the appear animation.
    void SetSetting(const SkinSetting* p_setting);
    // Hides or shows the bird and the tinted image.
    void Hide(bool p_hide);
    // Shares a picture of this card's skin: its share card is rendered, and the share sheet opens
    // once the picture is written. Only a share that went through is counted.
    void Share();
    // A share waits for its picture.
    bool sharing() const { return _sharing; }

    const SkinSetting* Setting() const { return _setting; }
    bool UnknownState() const { return _unknownState; }
    ISkinDisplay* Bird() const { return _skinDisplay; }

    void Update() override;

    static void Reflect(Engine::TypeBuilder<SkinSettingDisplay>& p_type);

    // One shimmer of a legendary or special label takes 1 / ShimmerRate seconds.
    static constexpr float ShimmerRate = 0.2f;

private:
    void UpdateDisplay();
    bool Shimmers() const;

    const SkinSetting* _setting = nullptr;
    bool _sharing = false;
    bool _newSkin = false;
    bool _unknownState = false;
    float _dt = 0.f;
    Engine::TemplateRef _skinDisplayLayout;
    ISkinDisplay* _skinDisplay = nullptr;
    Engine::Ref<Engine::Component> _skinDisplayComponent; // keeps _skinDisplay checked for life
};

} // namespace Tavvik
