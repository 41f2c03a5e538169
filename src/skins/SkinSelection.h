#pragma once
// The "select" button of the unlock popup: the popup's skin flies from the next run on.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class SkinSetting;

class SkinSelection : public Engine::Component {
public:
    void SetSetting(const SkinSetting* p_setting) { _setting = p_setting; }
    const SkinSetting* Setting() const { return _setting; }
    // Only an owned skin can be selected.
    void Select();

    static void Reflect(Engine::TypeBuilder<SkinSelection>& p_type);

private:
    const SkinSetting* _setting = nullptr;
};

} // namespace Tavvik
