#pragma once
// The sound toggles of the settings: one for the music, one for the effects. The button calls
// SwitchMute; the picture shows whether that sound is on or off.
#include <cstdint>
#include <memory>

#include "platform/data/Data.h"
#include "platform/render/DrawingData.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Image.h"

namespace Tavvik {

enum class MuteType : std::int32_t { SFX = 0, Music = 1 };

class Mute : public Engine::Component {
public:
    MuteType m_type = MuteType::SFX;
    // The interface image that shows the picture (the toggle sits on a canvas), and the two
    // pictures: sound on, sound off.
    Engine::Ref<Engine::Image> m_image;
    std::shared_ptr<Engine::Sprite> m_on;
    std::shared_ptr<Engine::Sprite> m_off;

    void SwitchMute();
    void UpdateDisplay();
    bool muted() const { return _mute; }

    void Start() override;

    static void Reflect(Engine::TypeBuilder<Mute>& p_type);

private:
    bool _mute = false;
};

} // namespace Tavvik

ENGINE_REGISTER_ENUM(Tavvik::MuteType, {"SFX", Tavvik::MuteType::SFX},
                     {"Music", Tavvik::MuteType::Music})
