#pragma once
// A short line of text over everything at the bottom of the screen ("Saved to ..."), gone after a
// few seconds of real time. One at a time: a new message replaces the one showing. It survives
// scene loads, so a message shown just before a load is still read.
#include <string>

#include "platform/runtime/Component.h"

namespace Engine {

class Text;

class ScreenMessage final : public Component {
public:
    static constexpr float ShowSeconds = 3.f;

    // Shows p_text now (needs a live runtime; does nothing without one).
    static void Show(const std::string& p_text);
    // The text showing, or "" when none is.
    static std::string Showing();

    void Update() override;

private:
    Text* _text = nullptr;
    double _hideAt = 0;
};

} // namespace Engine
