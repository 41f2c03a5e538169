#pragma once
// The app-wide access point of the interface settings. The first UISystem becomes the instance and
// lives on across scene loads; a later copy removes its own object.
#include "core/UISettings.h"
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class UISystem : public Engine::Component {
public:
    UISettings* m_data = nullptr;

    static UISystem* Instance() { return _instance.Get(); }
    // The settings of the live UISystem; nullptr while there is none.
    static UISettings* Settings();

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<UISystem>& p_type);

private:
    static inline Engine::Ref<UISystem> _instance;
};

} // namespace Tavvik
