#pragma once
// A number that counts on a text: setting a new target makes the shown value run to it over
// `duration` seconds of real time (currency after a reward, a score). Digits are grouped in threes
// with `separator` when it is not empty ("12 500").
#include <string>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {

class Text;

class UICounter : public Component {
public:
    Ref<Text> text;        // the text on this object when not given
    long long value = 0;   // the target
    float duration = 0.8f; // seconds from the old value to a new target
    std::string separator = " ";
    std::string prefix, suffix;

    // Counts to a new target (at once with p_instant).
    void CountTo(long long p_target, bool p_instant = false);
    void Add(long long p_amount) { CountTo(value + p_amount); }
    long long shownValue() const { return _shown; }
    bool isCounting() const { return _shown != value; }
    std::string Format(long long p_value) const;

    void Awake() override;
    void Update() override;
    static void Reflect(TypeBuilder<UICounter>& t);

private:
    void Show();
    long long _shown = 0, _from = 0;
    float _elapsed = 0.f;
};

} // namespace Engine
