#pragma once
// A state machine of clips for Animators, as content: content/assets/animators/NAME.json,
// loaded as "animators/NAME".
//
//   { "type": "AnimatorController",
//     "parameters": [ { "name": "Claim", "type": "Trigger" },
//                     { "name": "Disable", "type": "Bool", "default": false } ],
//     "defaultState": "Idle",
//     "states": [ { "name": "Idle", "clip": "animations/ClaimIdle" },
//                 { "name": "Claim", "clip": "animations/Claim", "speed": 1.5 } ],
//     "transitions": [
//       { "from": "Idle", "to": "Claim", "conditions": [ { "parameter": "Claim" } ], "duration":
//       0.1 }, { "from": "Claim", "to": "Idle", "hasExitTime": true, "exitTime": 1 }, { "from":
//       "Any", "to": "Disabled", "conditions": [ { "parameter": "Disable", "mode": "If" } ],
//         "canTransitionToSelf": false } ],
//     "layers": [ { "name": "Blink", "defaultState": "Off", "states": [...], "transitions": [...] }
//     ] }
//
// The top-level states and transitions are the first layer ("Base Layer"); "layers" adds more,
// each drawn over the ones before. A state's length is its clip's (one second without a clip);
// it loops when its clip does. A transition fires when all its conditions hold and, with
// hasExitTime, once the state has played exitTime of itself (each loop, for exit times below 1
// on looping states). "From": "Any" transitions are checked first. The blend lasts duration
// seconds (or that fraction of the state with "fixedDuration": false) and the next state starts
// at offset (normalised). Conditions: "If" / "IfNot" for bools and triggers (a trigger is used up
// by the transition it fires), "Greater", "Less" for numbers, "Equals", "NotEqual" for integers.
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/data/Data.h"

namespace Engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// The JSON library's value may allocate while it frees a nested value, hence the NOLINT on the
// implicit noexcept members.
struct AnimatorParameter { // NOLINT(bugprone-exception-escape)
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    Json defaultValue; // a number or bool; 0 / false when absent
    static void Reflect(TypeBuilder<AnimatorParameter>& t);
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.f;
    static void Reflect(TypeBuilder<AnimatorCondition>& t);
};

struct AnimatorTransition {
    std::string from; // a state's name, or "Any"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;
    float duration = 0.f;
    bool fixedDuration = true;
    float offset = 0.f;
    bool canTransitionToSelf = true;
    static void Reflect(TypeBuilder<AnimatorTransition>& t);
};

struct AnimatorStateData {
    std::string name;
    AnimationClip* clip = nullptr;
    float speed = 1.f;
    static void Reflect(TypeBuilder<AnimatorStateData>& t);
};

struct AnimatorLayerData {
    std::string name;
    std::string defaultState; // the first state when empty
    std::vector<AnimatorStateData> states;
    std::vector<AnimatorTransition> transitions;
    float weight = 1.f;
    static void Reflect(TypeBuilder<AnimatorLayerData>& t);
};

class AnimatorController final : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayerData> layers;

    // The checked machine, indices resolved. Built on first use; throws ContentError naming the
    // file and the JSON path for a transition to a missing state, an unknown parameter or a
    // condition that does not fit its parameter.
    struct Layer {
        std::string name;
        int defaultState = 0;
        float weight = 1.f;
        std::vector<const AnimatorStateData*> states;
        struct Condition {
            int parameter;
            AnimatorConditionMode mode;
            float threshold;
        };
        struct Transition {
            const AnimatorTransition* data;
            int from; // -1: any state
            int to;
            std::vector<Condition> conditions;
        };
        std::vector<Transition> transitions;
        std::vector<std::vector<int>> fromState; // transition indices per state
        std::vector<int> fromAny;
        int FindState(const std::string& p_name) const;
    };
    const std::vector<Layer>& Compiled() const;
    int FindParameter(const std::string& p_name) const;
    // Checks the machine now (loading a scene or template that names it does this).
    void Validate() const { Compiled(); }

    static void Reflect(TypeBuilder<AnimatorController>& t);

private:
    // The first layer written at the top level.
    std::string _defaultState;
    std::vector<AnimatorStateData> _states;
    std::vector<AnimatorTransition> _transitions;
    mutable std::vector<Layer> _compiled;
    mutable bool _isCompiled = false;
};

// A controller field checks its machine while the file that names it loads.
template <> struct DataKind<AnimatorController*> {
    static void Read(const Json& j, AnimatorController*& v, LoadContext& c);
};

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::AnimatorParameterType, {"Float", Engine::AnimatorParameterType::Float},
                     {"Int", Engine::AnimatorParameterType::Int},
                     {"Bool", Engine::AnimatorParameterType::Bool},
                     {"Trigger", Engine::AnimatorParameterType::Trigger})
ENGINE_REGISTER_ENUM(Engine::AnimatorConditionMode, {"If", Engine::AnimatorConditionMode::If},
                     {"IfNot", Engine::AnimatorConditionMode::IfNot},
                     {"Greater", Engine::AnimatorConditionMode::Greater},
                     {"Less", Engine::AnimatorConditionMode::Less},
                     {"Equals", Engine::AnimatorConditionMode::Equals},
                     {"NotEqual", Engine::AnimatorConditionMode::NotEqual})
