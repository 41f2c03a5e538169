/*
 * Runs a displayed number towards a target and writes it, formatted, to a Text. CountTo starts a
 * run, Update advances it on unscaled time until _shown equals value, and both publish through
 * Show.
 */
#include "platform/ui/UICounter.h"

#include <cmath>
#include <cstdlib>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Text.h"

namespace Engine {

std::string UICounter::Format(long long p_value) const {
    std::string digits = std::to_string(std::llabs(p_value));
    // Working from the right keeps the remaining positions valid after each insertion: "12500"
    // gets its separator at index 2.
    if (!separator.empty())
        for (int i = int(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(size_t(i), separator);
    return prefix + (p_value < 0 ? "-" : "") + digits + suffix;
}

void UICounter::Show() {
    if (Text* t = text.Get())
        t->text = Format(_shown);
}

void UICounter::CountTo(long long p_target, bool p_instant) {
    // Starting from the shown number lets a new target take over mid-run without a jump.
    _from = _shown;
    value = p_target;
    _elapsed = 0.f;
    if (p_instant || duration <= 0)
        _shown = value;
    Show();
}

void UICounter::Awake() {
    if (!text)
        text = gameObject()->GetComponent<Text>();
    _shown = _from = value;
    Show();
}

void UICounter::Update() {
    if (_shown == value)
        return;
    _elapsed += Time::unscaledDeltaTime;
    float t = duration > 0 ? Mathf::Clamp01(_elapsed / duration) : 1.f;
    // Fast at first, settling on the target.
    float eased = 1.f - (1.f - t) * (1.f - t);
    // Halfway in time, eased is 0.75, so 0 to 100 shows 75. The end assigns value itself, free of
    // rounding.
    _shown = t >= 1.f ? value : _from + (long long)std::llround(double(value - _from) * eased);
    Show();
}

void UICounter::Reflect(TypeBuilder<UICounter>& t) {
    t.Field("text", &UICounter::text)
        .Field("value", &UICounter::value)
        .Field("duration", &UICounter::duration)
        .Field("separator", &UICounter::separator)
        .Field("prefix", &UICounter::prefix)
        .Field("suffix", &UICounter::suffix);
}

ENGINE_REGISTER(UICounter)

} // namespace Engine
