#pragma once
// Keeps a full-screen interface rectangle clear of a phone's cut-outs: the left, right and top
// edges move in by the cut-outs' size in canvas units. The bottom stays where it is (bars there
// are drawn flush with the screen's edge), and the top gives 32 units back to the content, since
// the status bar's band is mostly empty.
#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/Component.h"

namespace Tavvik {

class SafeArea : public Engine::Component {
public:
    static constexpr float TopGiveBack = 32.f;

    struct Insets {
        float left = 0, right = 0, top = 0, bottom = 0;
    };
    // The insets in canvas units for a safe area (pixels from the bottom left) on a screen of
    // p_width x p_height pixels, at p_scale screen pixels per canvas unit.
    static Insets Compute(const Engine::Rect& p_safe, float p_width, float p_height, float p_scale);

    void Apply();

    void Start() override;
    void Update() override;

private:
    // What the insets were worked out from.
    struct Measure {
        Engine::Rect safe;
        float width = 0, height = 0, scale = 0;
        bool operator==(const Measure&) const = default;
    };
    Measure Current() const;
    Measure _applied;
};

} // namespace Tavvik
