/*
 * Turns an animator's authored data (named states, transitions and parameters) into a checked
 * machine whose references are integer indices. DataKind::Read loads the asset and calls Validate,
 * which runs Compiled; Compiled resolves names through FindParameter and Layer::FindState and
 * throws ContentError at the first bad entry. The result is cached in the controller and keeps
 * pointers into its authored vectors, so those vectors must not change once it is built. The
 * Reflect functions tie the JSON keys to the fields that Compiled reads.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/data/Resources.h"

namespace Engine {

// Returns the index of a state, or -1. Whole names are tried first, so a state whose own name
// contains a dot still matches; only then is the layer's name stripped and the rest looked up. In
// a layer "Blink", "Blink.Off" is 9 characters, more than 5 + 1, with a dot at index 5, so the
// search goes on with "Off". "Blink." has nothing after the dot and gives -1.
int AnimatorController::Layer::FindState(const std::string& p_name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i]->name == p_name)
            return int(i);
    // "Layer.State", as state names are often written.
    if (p_name.size() > name.size() + 1 && p_name.compare(0, name.size(), name) == 0 &&
        p_name[name.size()] == '.')
        return FindState(p_name.substr(name.size() + 1));
    return -1;
}

// Returns the first index with this name, or -1. Compiled relies on getting the first match to
// detect duplicates.
int AnimatorController::FindParameter(const std::string& p_name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == p_name)
            return int(i);
    return -1;
}

// Builds the machine on the first call and returns the same vector afterwards. Changes made to the
// parameters, layers or states after that are not picked up, and resizing the state or transition
// vectors would leave the stored pointers dangling.
const std::vector<AnimatorController::Layer>& AnimatorController::Compiled() const {
    if (_isCompiled)
        return _compiled;
    const std::string file = Resources::AssetFile(name);
    // Throws, so the code after each call can take the check as passed, for instance when it uses
    // an index that was tested for -1. The path is the place inside the JSON file.
    auto fail = [&](const std::string& p_path, const std::string& p_expected) {
        throw ContentError(file, p_path, p_expected);
    };
    for (size_t i = 0; i < parameters.size(); ++i) {
        const auto& p = parameters[i];
        std::string at = "/parameters/" + std::to_string(i);
        if (p.name.empty())
            fail(at + "/name", "expected a parameter name");
        // A repeated name finds its earlier entry: if parameters 0 and 2 are both "Speed", the
        // lookup for 2 returns 0 and the check fails at /parameters/2/name.
        if (FindParameter(p.name) != int(i))
            fail(at + "/name", "expected a name no other parameter has");
        // Null covers an absent default. The kind of value is checked here, but not whether it
        // suits the parameter's type.
        const Json& d = p.defaultValue;
        if (!d.is_null() && !d.is_boolean() && !d.is_number())
            fail(at + "/default", "expected a number or true/false");
    }
    // A common view of the top-level machine and the entries of "layers", so one loop can check
    // both. It points at the controller's own vectors rather than copying them, because the
    // compiled layers keep addresses of those elements.
    struct Source {
        const std::vector<AnimatorStateData>* states;
        const std::vector<AnimatorTransition>* transitions;
        std::string defaultState, name, path;
        float weight;
    };
    std::vector<Source> sources;
    // Any one of the three top-level keys is enough to make a base layer. A lone "defaultState"
    // therefore fails below for having no states instead of being ignored. The empty path makes
    // its errors start at the root, as in "/states/0/name".
    if (!_states.empty() || !_transitions.empty() || !_defaultState.empty())
        sources.push_back({&_states, &_transitions, _defaultState, "Base Layer", "", 1.f});
    // The number in a made-up name is the index within "layers", not in the result: with a base
    // layer present, an unnamed first entry is called "Layer 0" but ends up at index 1.
    for (size_t i = 0; i < layers.size(); ++i)
        sources.push_back({&layers[i].states, &layers[i].transitions, layers[i].defaultState,
                           layers[i].name.empty() ? "Layer " + std::to_string(i) : layers[i].name,
                           "/layers/" + std::to_string(i), layers[i].weight});
    std::vector<Layer> out;
    for (const Source& s : sources) {
        Layer layer;
        // The name has to be set before any lookup, since FindState uses it to recognise the
        // "Layer.State" form.
        layer.name = s.name;
        layer.weight = Mathf::Clamp01(s.weight);
        if (s.states->empty())
            fail(s.path + "/states", "expected at least one state");
        for (size_t i = 0; i < s.states->size(); ++i) {
            const auto& state = (*s.states)[i];
            // "Any" is reserved because a transition's "from" uses it for every state; a state of
            // that name could not be told apart.
            if (state.name.empty() || state.name == "Any")
                fail(s.path + "/states/" + std::to_string(i) + "/name",
                     "expected a state name (\"Any\" is taken)");
            // The layer holds only the states before this one, so a match means a duplicate. The
            // lookup accepts prefixed names too: after "Idle" in "Base Layer", a state called
            // "Base Layer.Idle" is refused.
            if (layer.FindState(state.name) >= 0)
                fail(s.path + "/states/" + std::to_string(i) + "/name",
                     "expected a name no other state of the layer has");
            layer.states.push_back(&state);
        }
        // Index 0 exists because an empty state list was refused above. A name that is given but
        // unknown yields -1 and fails next.
        layer.defaultState = s.defaultState.empty() ? 0 : layer.FindState(s.defaultState);
        if (layer.defaultState < 0)
            fail(s.path + "/defaultState", "expected the name of one of the layer's states");
        // Gives each state a list, even one with no outgoing transitions, so that fromState can be
        // indexed by any state index.
        layer.fromState.resize(layer.states.size());
        for (size_t i = 0; i < s.transitions->size(); ++i) {
            const auto& t = (*s.transitions)[i];
            std::string at = s.path + "/transitions/" + std::to_string(i);
            // Starts with both ends at -1. For "from" that value stays and means any state; for
            // "to" it is an error, so "Any" is not accepted as a target.
            Layer::Transition compiled{&t, -1, -1, {}};
            if (t.from != "Any") {
                compiled.from = layer.FindState(t.from);
                if (compiled.from < 0)
                    fail(at + "/from", "expected \"Any\" or the name of one of the layer's states");
            }
            compiled.to = layer.FindState(t.to);
            if (compiled.to < 0)
                fail(at + "/to", "expected the name of one of the layer's states");
            if (t.conditions.empty() && !t.hasExitTime)
                fail(at, "expected \"conditions\" or \"hasExitTime\": true (a transition with "
                         "neither fires every frame)");
            if (t.duration < 0)
                fail(at + "/duration", "expected a duration of 0 or more");
            // The exit time is checked only when it is in use; without hasExitTime its value is
            // ignored here.
            if (t.hasExitTime && t.exitTime < 0)
                fail(at + "/exitTime", "expected an exit time of 0 or more");
            for (size_t k = 0; k < t.conditions.size(); ++k) {
                const auto& cond = t.conditions[k];
                std::string cat = at + "/conditions/" + std::to_string(k);
                int p = FindParameter(cond.parameter);
                if (p < 0)
                    fail(cat + "/parameter",
                         "expected the name of one of the controller's parameters");
                auto type = parameters[size_t(p)].type;
                bool flag =
                    type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
                bool flagMode = cond.mode == AnimatorConditionMode::If ||
                                cond.mode == AnimatorConditionMode::IfNot;
                // Flags and numbers take separate sets of modes. An Int with "If" gives false
                // against true and fails, as does a Bool with "Greater". Since mode defaults to
                // If, a condition on a number has to name its mode.
                if (flag != flagMode)
                    fail(cat + "/mode", flag ? "expected \"If\" or \"IfNot\" for a bool or trigger"
                                             : "expected \"Greater\", \"Less\", \"Equals\" or "
                                               "\"NotEqual\" for a number");
                if (type == AnimatorParameterType::Float &&
                    (cond.mode == AnimatorConditionMode::Equals ||
                     cond.mode == AnimatorConditionMode::NotEqual))
                    fail(cat + "/mode", "expected \"Greater\" or \"Less\" for a float (use an Int "
                                        "to compare exactly)");
                compiled.conditions.push_back({p, cond.mode, cond.threshold});
            }
            // Taken before the push, so it is the place the transition is about to get. The lists
            // hold indices because growing the vector would invalidate pointers, and they keep the
            // order of the file.
            int index = int(layer.transitions.size());
            if (compiled.from < 0)
                layer.fromAny.push_back(index);
            else
                layer.fromState[size_t(compiled.from)].push_back(index);
            layer.transitions.push_back(std::move(compiled));
        }
        out.push_back(std::move(layer));
    }
    if (out.empty())
        fail("", "expected \"states\" or \"layers\"");
    // Stored only after every check has passed. A throw above leaves _isCompiled false, so a
    // broken controller fails again on the next call instead of returning half a machine.
    _compiled = std::move(out);
    _isCompiled = true;
    return _compiled;
}

// Null and the empty string both mean no controller. The later steps count on Fail not returning,
// as they read the string and then call through the pointer.
void DataKind<AnimatorController*>::Read(const Json& j, AnimatorController*& v, LoadContext& c) {
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
        v = nullptr;
        return;
    }
    if (!j.is_string())
        c.Fail("expected the name of an animator controller asset");
    // The cast yields null when the named asset is of another type, which is reported as its own
    // error.
    v = dynamic_cast<AnimatorController*>(
        Detail::LoadAssetByName(j.get<std::string>(), Registry::Of<AnimatorController>(), c));
    if (!v)
        c.Fail("expected asset \"" + j.get<std::string>() + "\" to be an AnimatorController");
    // Reports a broken machine while the referring file loads, not when it is first played.
    // Further references to the same controller cost little, because the result is cached.
    v->Validate();
}

// The key is "default" but the member is defaultValue, as default is a C++ keyword.
void AnimatorParameter::Reflect(TypeBuilder<AnimatorParameter>& t) {
    t.Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("default", &AnimatorParameter::defaultValue);
}

void AnimatorCondition::Reflect(TypeBuilder<AnimatorCondition>& t) {
    t.Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
}

void AnimatorTransition::Reflect(TypeBuilder<AnimatorTransition>& t) {
    t.Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration)
        .Field("fixedDuration", &AnimatorTransition::fixedDuration)
        .Field("offset", &AnimatorTransition::offset)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

// Compiled layers point at these objects, so clip and speed are reached through Layer::states
// rather than copied.
void AnimatorStateData::Reflect(TypeBuilder<AnimatorStateData>& t) {
    t.Field("name", &AnimatorStateData::name)
        .Field("clip", &AnimatorStateData::clip)
        .Field("speed", &AnimatorStateData::speed);
}

void AnimatorLayerData::Reflect(TypeBuilder<AnimatorLayerData>& t) {
    t.Field("name", &AnimatorLayerData::name)
        .Field("defaultState", &AnimatorLayerData::defaultState)
        .Field("states", &AnimatorLayerData::states)
        .Field("transitions", &AnimatorLayerData::transitions)
        .Field("weight", &AnimatorLayerData::weight);
}

// The keys "defaultState", "states" and "transitions" fill the private members that Compiled turns
// into "Base Layer", ahead of the entries in "layers".
void AnimatorController::Reflect(TypeBuilder<AnimatorController>& t) {
    t.Field("parameters", &AnimatorController::parameters)
        .Field("defaultState", &AnimatorController::_defaultState)
        .Field("states", &AnimatorController::_states)
        .Field("transitions", &AnimatorController::_transitions)
        .Field("layers", &AnimatorController::layers);
}

ENGINE_REGISTER(AnimatorParameter)
ENGINE_REGISTER(AnimatorCondition)
ENGINE_REGISTER(AnimatorTransition)
ENGINE_REGISTER(AnimatorStateData)
ENGINE_REGISTER(AnimatorLayerData)
ENGINE_REGISTER(AnimatorController)

} // namespace Engine
