/*
 * Runs the layers of an AnimatorController and writes their clips onto the object's tree. Update
 * calls Step, which moves each layer's time on, finishes blends or starts transitions, and then
 * calls Write to sample the clips through the binder. Rebind builds _layers and _values with the
 * same indices as the controller's compiled layers and parameters, and the other methods index
 * them on that basis, so it must run whenever the controller changes. State times are normalised,
 * with 1 being one length of the state, while blends are counted in seconds. Play and the
 * cross-fades change the same layer records and write at once.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"

namespace Engine {

// The controller is validated before Rebind reads its compiled layers. Bindings made for the old
// controller's clips are dropped. Null is allowed: the layers end up empty, Ready() is false and
// stepping does nothing.
void Animator::SetController(AnimatorController* p_controller) {
    if (p_controller)
        p_controller->Validate();
    controller = p_controller;
    _binder.Clear();
    Rebind();
}

void Animator::Rebind() {
    _layers.clear();
    _values.clear();
    if (!controller)
        return;
    const auto& layers = controller->Compiled();
    for (const auto& layer : layers) {
        LayerState s;
        s.current = layer.defaultState;
        _layers.push_back(s);
    }
    // Values are added in the order of the controller's parameters, because FindParameter and the
    // compiled conditions refer to them by that index.
    for (const auto& p : controller->parameters) {
        Value v;
        if (p.defaultValue.is_boolean())
            v.number = p.defaultValue.get<bool>() ? 1.f : 0.f;
        else if (p.defaultValue.is_number())
            v.number = p.defaultValue.get<float>();
        // A whole-number parameter with a default of 2.7 starts at 2.
        if (p.type == AnimatorParameterType::Int)
            v.number = std::trunc(v.number);
        // A trigger starts unset whatever its default says, so no transition fires from it before
        // SetTrigger is called.
        v.flag = p.type != AnimatorParameterType::Trigger && v.number != 0.f;
        _values.push_back(v);
    }
}

// Turns a name into an index for _values, or -1 if the name is unknown or has another type.
// p_anyFlag also accepts bools and triggers, which GetBool uses to read a trigger's state. Callers
// must check for -1 before indexing.
int Animator::Parameter(const std::string& p_name, AnimatorParameterType p_type,
                        bool p_anyFlag) const {
    if (!controller)
        return -1;
    int i = controller->FindParameter(p_name);
    bool ok = i >= 0;
    if (ok) {
        auto type = controller->parameters[size_t(i)].type;
        ok = type == p_type || (p_anyFlag && (type == AnimatorParameterType::Bool ||
                                              type == AnimatorParameterType::Trigger));
    }
    if (ok)
        return i;
    std::string key = p_name + "/" + std::to_string(int(p_type));
    // Warns once per name and requested type, since game code may ask each frame. The list is kept
    // when the controller changes, so the same pair is not reported again for a new one.
    if (std::find(_warned.begin(), _warned.end(), key) == _warned.end()) {
        _warned.push_back(key);
        Log::Warning("Animator on \"" + gameObject()->name + "\": " + controller->name +
                     " has no " +
                     (p_type == AnimatorParameterType::Bool      ? "bool"
                      : p_type == AnimatorParameterType::Trigger ? "trigger"
                      : p_type == AnimatorParameterType::Float   ? "float"
                                                                 : "int") +
                     " parameter \"" + p_name + "\"");
    }
    return -1;
}

bool Animator::HasParameter(const std::string& p_name) const {
    return controller && controller->FindParameter(p_name) >= 0;
}

void Animator::SetBool(const std::string& p_name, bool p_value) {
    if (int i = Parameter(p_name, AnimatorParameterType::Bool); i >= 0)
        _values[size_t(i)].flag = p_value;
}
bool Animator::GetBool(const std::string& p_name) const {
    int i = Parameter(p_name, AnimatorParameterType::Bool, true);
    return i >= 0 && _values[size_t(i)].flag;
}
// The flag stays set until a transition that tests it fires or ResetTrigger clears it.
void Animator::SetTrigger(const std::string& p_name) {
    if (int i = Parameter(p_name, AnimatorParameterType::Trigger); i >= 0)
        _values[size_t(i)].flag = true;
}
void Animator::ResetTrigger(const std::string& p_name) {
    if (int i = Parameter(p_name, AnimatorParameterType::Trigger); i >= 0)
        _values[size_t(i)].flag = false;
}
void Animator::SetFloat(const std::string& p_name, float p_value) {
    if (int i = Parameter(p_name, AnimatorParameterType::Float); i >= 0)
        _values[size_t(i)].number = p_value;
}
float Animator::GetFloat(const std::string& p_name) const {
    int i = Parameter(p_name, AnimatorParameterType::Float);
    return i >= 0 ? _values[size_t(i)].number : 0.f;
}
// Whole numbers share the float used by Float parameters, which holds them exactly up to 16777216.
void Animator::SetInteger(const std::string& p_name, int p_value) {
    if (int i = Parameter(p_name, AnimatorParameterType::Int); i >= 0)
        _values[size_t(i)].number = float(p_value);
}
int Animator::GetInteger(const std::string& p_name) const {
    int i = Parameter(p_name, AnimatorParameterType::Int);
    return i >= 0 ? int(_values[size_t(i)].number) : 0;
}

// Seconds for one pass of the state at speed 1. A state without a clip counts as 1 second. The
// result is never below 0.0001 because Step divides by it.
float Animator::StateLength(int p_layer, int p_state) const {
    const auto* state = controller->Compiled()[size_t(p_layer)].states[size_t(p_state)];
    float len = state->clip ? state->clip->length() : 1.f;
    return len > 1e-4f ? len : 1e-4f;
}

float Animator::StateSpeed(int p_layer, int p_state) const {
    return controller->Compiled()[size_t(p_layer)].states[size_t(p_state)]->speed;
}

bool Animator::StateLoops(int p_layer, int p_state) const {
    const auto* state = controller->Compiled()[size_t(p_layer)].states[size_t(p_state)];
    return state->clip && state->clip->isLooping();
}

// All conditions must hold, and a transition with none passes. If and IfNot read the flag that
// bools and triggers set; the other modes read the number.
bool Animator::ConditionsHold(const AnimatorController::Layer::Transition& p_transition) const {
    for (const auto& c : p_transition.conditions) {
        const Value& v = _values[size_t(c.parameter)];
        switch (c.mode) {
        case AnimatorConditionMode::If:
            if (!v.flag)
                return false;
            break;
        case AnimatorConditionMode::IfNot:
            if (v.flag)
                return false;
            break;
        case AnimatorConditionMode::Greater:
            if (!(v.number > c.threshold))
                return false;
            break;
        case AnimatorConditionMode::Less:
            if (!(v.number < c.threshold))
                return false;
            break;
        case AnimatorConditionMode::Equals:
            // The threshold is cut to a whole number, so 2.9 compares as 2. The parameter's own
            // value is compared as it is.
            if (v.number != std::trunc(c.threshold))
                return false;
            break;
        case AnimatorConditionMode::NotEqual:
            if (v.number == std::trunc(c.threshold))
                return false;
            break;
        }
    }
    return true;
}

// Starts a state on a layer. Without a blend time it replaces the current state and drops any
// blend. Otherwise it becomes next and the current state goes on beneath it. A next of 0 or more
// therefore comes with a fadeDuration above 0, which Write divides by.
void Animator::Begin(int p_layer, int p_state, float p_seconds, float p_offset) {
    LayerState& s = _layers[size_t(p_layer)];
    float offset = p_offset < 0 ? 0.f : p_offset;
    if (p_seconds <= 0.f) {
        s.current = p_state;
        s.time = offset;
        s.next = -1;
        return;
    }
    s.next = p_state;
    s.nextTime = offset;
    s.fade = 0.f;
    s.fadeDuration = p_seconds;
}

void Animator::Step(float p_seconds) {
    if (!Ready())
        return;
    // The animator's speed may be 0 or negative: times then stand still or run backwards.
    float dt = p_seconds * speed;
    const auto& layers = controller->Compiled();
    for (size_t li = 0; li < layers.size(); ++li) {
        const auto& layer = layers[li];
        LayerState& s = _layers[li];
        int l = int(li);
        if (s.next >= 0) {
            // While blending, both states run and nothing else starts.
            s.time += dt * StateSpeed(l, s.current) / StateLength(l, s.current);
            s.nextTime += dt * StateSpeed(l, s.next) / StateLength(l, s.next);
            // The absolute value lets a blend finish when the speed is negative. At speed 0 it
            // stands still.
            s.fade += std::fabs(dt);
            if (s.fade >= s.fadeDuration) {
                s.current = s.next;
                s.time = s.nextTime;
                s.next = -1;
            }
            // The layer tests no transitions in this step, even if the blend has just ended; they
            // are next tried in the following step.
            continue;
        }
        // Kept so that passes can tell whether this step crossed an exit time.
        float before = s.time;
        // Seconds become normalised time: 0.1 seconds at state speed 2 on a 0.5 second clip adds
        // 0.4.
        s.time += dt * StateSpeed(l, s.current) / StateLength(l, s.current);
        auto passes = [&](const AnimatorController::Layer::Transition& t) {
            if (!ConditionsHold(t))
                return false;
            if (!t.data->hasExitTime)
                return true;
            float e = t.data->exitTime;
            // In a looping state an exit time below 1 comes round in every loop. With e = 0.75,
            // going from 1.7 to 1.8 moves the floor from 0 to 1 and passes; going on to 1.9 does
            // not. Conditions that become true after that point wait for the next loop.
            if (StateLoops(l, s.current) && e < 1.f)
                return std::floor(s.time - e) > std::floor(before - e);
            // Otherwise the exit time counts from the state's start and stays passed, so a
            // condition met later can still fire at once. An exit time of 2.5 in a looping state
            // means two and a half loops.
            return s.time >= e;
        };
        const AnimatorController::Layer::Transition* fire = nullptr;
        // Transitions from any state are tried before the current state's own, and the first that
        // passes in list order wins.
        for (int ti : layer.fromAny) {
            const auto& t = layer.transitions[size_t(ti)];
            // Without this check a condition that stays true would restart the state again and
            // again.
            if (t.to == s.current && !t.data->canTransitionToSelf)
                continue;
            if (passes(t)) {
                fire = &t;
                break;
            }
        }
        if (!fire) {
            for (int ti : layer.fromState[size_t(s.current)]) {
                if (passes(layer.transitions[size_t(ti)])) {
                    fire = &layer.transitions[size_t(ti)];
                    break;
                }
            }
        }
        if (!fire)
            continue;
        // Only the triggers tested by the fired transition are used up; others stay set. Layers
        // share the values, so a later layer no longer sees a trigger used here, even within the
        // same step.
        for (const auto& c : fire->conditions)
            if (controller->parameters[size_t(c.parameter)].type == AnimatorParameterType::Trigger)
                _values[size_t(c.parameter)].flag = false;
        // The state being left shows where it got to (the last frame of a one-shot clip).
        if (const auto* from = layer.states[size_t(s.current)]; from->clip)
            _binder.Sample(*from->clip, gameObject(),
                           from->clip->WrapTime(s.time * from->clip->length()),
                           li == 0 ? 1.f : layer.weight);
        // A duration that is not fixed is a fraction of the state being left: 0.25 of a 2 second
        // state is 0.5 seconds. This and the sampling above must come before Begin, which may
        // replace s.current and s.time.
        float seconds = fire->data->fixedDuration
                            ? fire->data->duration
                            : fire->data->duration * StateLength(l, s.current);
        Begin(l, fire->to, seconds, fire->data->offset);
    }
    // Runs once after all layers have moved, so a transition begun in this step already shows its
    // new state.
    Write();
}

// Samples the layers in order. The binder blends from what the objects hold now, so the order is
// what makes the mix: next goes over current, and a later layer over earlier ones. The first layer
// always has full weight.
void Animator::Write() {
    if (!Ready())
        return;
    const auto& layers = controller->Compiled();
    for (size_t li = 0; li < layers.size(); ++li) {
        const LayerState& s = _layers[li];
        float weight = li == 0 ? 1.f : layers[li].weight;
        auto sample = [&](int p_state, float p_time, float p_weight) {
            const auto* state = layers[li].states[size_t(p_state)];
            // A state without a clip writes nothing, so its objects keep the values they have.
            if (!state->clip)
                return;
            // Normalised time goes back to seconds and is wrapped by the clip's own mode: 1.25 on
            // a 2 second clip is 2.5 seconds, which a Once clip clamps to 2.
            _binder.Sample(*state->clip, gameObject(),
                           state->clip->WrapTime(p_time * state->clip->length()), p_weight);
        };
        sample(s.current, s.time, weight);
        // The blend's progress scales the layer's weight: 0.1 of 0.4 seconds on a layer of weight
        // 0.5 gives 0.125.
        if (s.next >= 0)
            sample(s.next, s.nextTime, weight * Mathf::Clamp01(s.fade / s.fadeDuration));
    }
}

void Animator::ResolveLayer(const std::string& p_state, int p_layer, int& p_outLayer,
                            int& p_outState) const {
    // Both results are -1 unless a state is found, so callers test the layer alone. An animator
    // that is not ready gives no warning.
    p_outLayer = p_outState = -1;
    if (!Ready())
        return;
    const auto& layers = controller->Compiled();
    for (size_t li = 0; li < layers.size(); ++li) {
        // A negative layer searches them all, and the first with the state wins.
        if (p_layer >= 0 && int(li) != p_layer)
            continue;
        int state = layers[li].FindState(p_state);
        if (state >= 0) {
            p_outLayer = int(li);
            p_outState = state;
            return;
        }
    }
    Log::Warning("Animator on \"" + gameObject()->name + "\": no state \"" + p_state + "\"" +
                 (p_layer >= 0 ? " in layer " + std::to_string(p_layer) : std::string()) + " of " +
                 controller->name);
}

void Animator::Play(const std::string& p_state, int p_layer, float p_normalizedTime) {
    int layer, state;
    ResolveLayer(p_state, p_layer, layer, state);
    if (layer < 0)
        return;
    LayerState& s = _layers[size_t(layer)];
    // A layer in the middle of a blend does not keep its time: asking for the state being left
    // starts it from 0.
    float time = p_normalizedTime >= 0 ? p_normalizedTime
                                       : (s.current == state && s.next < 0 ? s.time : 0.f);
    s.current = state;
    s.time = time;
    s.next = -1;
    // Writes now, so the new pose does not wait for the next step.
    Write();
}

void Animator::CrossFadeInFixedTime(const std::string& p_state, float p_seconds, int p_layer,
                                    float p_offset) {
    int layer, state;
    ResolveLayer(p_state, p_layer, layer, state);
    if (layer < 0)
        return;
    LayerState& s = _layers[size_t(layer)];
    if (s.next >= 0) {
        // A new blend starts from what the old one was heading to.
        s.current = s.next;
        s.time = s.nextTime;
        s.next = -1;
    }
    // The target is not compared with the current state, so asking for the same state blends it
    // into a second run of itself.
    Begin(layer, state, p_seconds, p_offset);
    Write();
}

void Animator::CrossFade(const std::string& p_state, float p_normalizedDuration, int p_layer,
                         float p_offset) {
    int layer, state;
    ResolveLayer(p_state, p_layer, layer, state);
    if (layer < 0)
        return;
    // The length is that of s.current, which during a blend is the state being left. It is read
    // before the call below moves the blend's target into s.current. On a 2 second state, 0.25
    // gives 0.5 seconds.
    const LayerState& s = _layers[size_t(layer)];
    // The layer found here is passed on, so the second lookup cannot settle on another one.
    CrossFadeInFixedTime(p_state, p_normalizedDuration * StateLength(layer, s.current), layer,
                         p_offset);
}

// Gives a default record, with an empty name, if there is no such state. The time is passed on
// unwrapped, so 2.5 means halfway through the third loop.
AnimatorStateInfo Animator::Info(int p_layer, int p_state, float p_time) const {
    AnimatorStateInfo info;
    if (!Ready() || p_state < 0)
        return info;
    info.name = controller->Compiled()[size_t(p_layer)].states[size_t(p_state)]->name;
    info.normalizedTime = p_time;
    info.length = StateLength(p_layer, p_state);
    info.speed = StateSpeed(p_layer, p_state);
    info.loop = StateLoops(p_layer, p_state);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int p_layer) const {
    // The range check comes before _layers is indexed, so a wrong layer number gives a default
    // record.
    if (!Ready() || p_layer < 0 || p_layer >= layerCount())
        return {};
    const LayerState& s = _layers[size_t(p_layer)];
    return Info(p_layer, s.current, s.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int p_layer) const {
    if (!Ready() || p_layer < 0 || p_layer >= layerCount())
        return {};
    const LayerState& s = _layers[size_t(p_layer)];
    return s.next >= 0 ? Info(p_layer, s.next, s.nextTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int p_layer) const {
    return Ready() && p_layer >= 0 && p_layer < layerCount() && _layers[size_t(p_layer)].next >= 0;
}

bool Animator::HasState(int p_layer, const std::string& p_state) const {
    if (!Ready() || p_layer < 0 || p_layer >= layerCount())
        return false;
    return controller->Compiled()[size_t(p_layer)].FindState(p_state) >= 0;
}

// Content sets the controller field directly, without SetController, so it is validated and its
// layers are built here.
void Animator::Awake() {
    if (controller)
        controller->Validate();
    Rebind();
}

void Animator::OnEnable() {
    // Does nothing until the layers have been built.
    if (!Ready())
        return;
    if (!keepStateOnDisable) {
        const auto& layers = controller->Compiled();
        // Sets the default state and leaves the other members at their initial values: time 0 and
        // no blend. The parameters in _values are not touched.
        for (size_t li = 0; li < layers.size(); ++li)
            _layers[li] = LayerState{layers[li].defaultState};
    }
    // The default state shows from the first frame drawn.
    Write();
}

// UnscaledTime keeps the animation running at its usual pace while the game's time is slowed or
// paused.
void Animator::Update() {
    Step(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime
                                                        : Time::deltaTime);
}

// Settings only: layer states and parameter values are not listed, since Rebind makes them from
// the controller.
void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable);
}

ENGINE_REGISTER(Animator)

} // namespace Engine
