#pragma once
// The interface settings of the whole app, one asset ("UISettings"): the four button
// backgrounds, the colours of rare, legendary and special skins, the hook minigame's difficulty
// table and the layout of a shared skin card. Read through UISystem::Settings().
#include <memory>
#include <vector>

#include "core/MinigameDifficulty.h"
#include "platform/data/CurveData.h"
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/render/DrawingData.h"

namespace Tavvik {

class UISettings : public Engine::Asset {
public:
    std::shared_ptr<Engine::Sprite> m_button;
    std::shared_ptr<Engine::Sprite> m_buttonLarge;
    std::shared_ptr<Engine::Sprite> m_buttonDisabled;
    std::shared_ptr<Engine::Sprite> m_buttonLargeDisabled;
    Engine::TemplateRef m_shareSkin;
    Engine::Color m_colorRare = Engine::Color::white();
    Engine::Gradient m_gradientLegendary;
    Engine::Gradient m_gradientSpecial;
    std::vector<MinigameDifficulty> m_minigameDifficulties;

    // The background of a button in one of its four looks.
    std::shared_ptr<Engine::Sprite> ButtonSprite(bool p_enabled, bool p_large) const;

    static void Reflect(Engine::TypeBuilder<UISettings>& p_type);
};

} // namespace Tavvik
