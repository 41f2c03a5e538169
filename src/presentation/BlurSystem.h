#pragma once
// What screens call to show the scene blurred behind them: BlurScreen(mode) switches the main
// camera's blur on with the mode's colours and turns every other camera off; BlurStop() puts it all
// back. Asking again for the mode in force takes no new snapshot; any caller's stop ends the blur.
#include <vector>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Camera;
} // namespace Engine

namespace Tavvik {

class BlurBrightness;

enum class BlurMode : int { NoBlur = 0, Normal = 1, Dark = 2, Desaturate = 3 };

class BlurSystem : public Engine::Component {
public:
    static BlurSystem* Instance() { return _instance.Get(); }
    static BlurMode Mode() { return _blurMode; }

    static void BlurScreen(BlurMode p_mode);
    static void BlurStop();

    // The effect's colours for a mode: multiply colour and desaturation (the add colour is always
    // opaque black).
    static void ModeColors(BlurMode p_mode, Engine::Color& p_multiply, float& p_desaturate);

    void RenderImage();
    void DestroyImage();
    void RefreshOtherCamera();

    BlurBrightness* blur() const { return _blur.Get(); }
    const std::vector<Engine::Ref<Engine::Camera>>& otherCameras() const { return _otherCameras; }

    void Awake() override;
    void OnDestroy() override;

    // Back to what a fresh process starts with (a new session of the program).
    static void ResetSession();
    static void Reflect(Engine::TypeBuilder<BlurSystem>& t);

private:
    BlurBrightness* FindBlur();

    static inline Engine::Ref<BlurSystem> _instance;
    static inline BlurMode _blurMode = BlurMode::NoBlur;
    Engine::Ref<BlurBrightness> _blur;
    std::vector<Engine::Ref<Engine::Camera>> _otherCameras;
};

} // namespace Tavvik

ENGINE_REGISTER_ENUM(Tavvik::BlurMode, {"NoBlur", Tavvik::BlurMode::NoBlur},
                     {"Normal", Tavvik::BlurMode::Normal}, {"Dark", Tavvik::BlurMode::Dark},
                     {"Desaturate", Tavvik::BlurMode::Desaturate})
