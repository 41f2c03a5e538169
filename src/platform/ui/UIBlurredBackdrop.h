#pragma once
// A frosted backdrop for popups: when its object is shown, the picture on the screen at that
// moment (the game and the screens under the popup) is shrunk, blurred and put in the Image on the
// same object, which is stretched over the screen and tinted by the Image's colour. It is a
// snapshot: what moves behind the popup afterwards stays hidden behind the frost.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {

class UIBlurredBackdrop : public Component {
public:
    int downscale = 4; // the snapshot's pixels per blurred pixel
    int radius = 3;    // box radius of each blur pass, in blurred pixels
    int passes = 3;    // three box passes look close to a Gaussian

    // Takes and blurs a new snapshot now.
    void Capture();

    void OnEnable() override;
    static void Reflect(TypeBuilder<UIBlurredBackdrop>& t);
};

} // namespace Engine
