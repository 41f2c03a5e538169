#pragma once
// Runs an AnimatorController on the objects below this one: parameters set from code drive the
// transitions between states, each state plays its clip, and Play and CrossFade switch states
// directly. Layers run in order, later ones written over earlier ones.
//
// Content:
//   { "type": "Animator", "controller": "animators/Claim", "updateMode": "UnscaledTime" }
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/runtime/Component.h"

namespace Engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0.f; // whole part: loops done (or past the end of a one-shot state)
    float length = 0.f;         // seconds
    float speed = 1.f;
    bool loop = false;
    bool IsName(const std::string& p_name) const { return name == p_name; }
};

class Animator : public Component {
public:
    AnimatorController* controller = nullptr;
    float speed = 1.f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Off: showing the object again starts its layers over in their default states (parameters
    // keep their values).
    bool keepStateOnDisable = false;

    void SetController(AnimatorController* p_controller);

    void SetBool(const std::string& p_name, bool p_value);
    bool GetBool(const std::string& p_name) const;
    void SetTrigger(const std::string& p_name);
    void ResetTrigger(const std::string& p_name);
    void SetFloat(const std::string& p_name, float p_value);
    float GetFloat(const std::string& p_name) const;
    void SetInteger(const std::string& p_name, int p_value);
    int GetInteger(const std::string& p_name) const;
    bool HasParameter(const std::string& p_name) const;

    // Switches to a state at once. Layer -1 finds the first layer with the state. A normalised
    // time below 0 (the default) keeps the time when the state is already the current one and
    // starts from 0 otherwise.
    void Play(const std::string& p_state, int p_layer = -1, float p_normalizedTime = -1.f);
    // Blends into a state over a fraction of the current state's length (0: at once), starting it
    // at p_normalizedTimeOffset (below 0: from 0).
    void CrossFade(const std::string& p_state, float p_normalizedDuration, int p_layer = -1,
                   float p_normalizedTimeOffset = -1.f);
    void CrossFadeInFixedTime(const std::string& p_state, float p_seconds, int p_layer = -1,
                              float p_normalizedTimeOffset = -1.f);

    int layerCount() const { return int(_layers.size()); }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int p_layer) const;
    // The state being blended into (empty name when not in a transition).
    AnimatorStateInfo GetNextAnimatorStateInfo(int p_layer) const;
    bool IsInTransition(int p_layer) const;
    bool HasState(int p_layer, const std::string& p_state) const;

    // Advances by p_seconds and writes the clips (Update does this each frame).
    void Step(float p_seconds);
    // Back to every layer's default state and the parameters' defaults.
    void Rebind();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    static void Reflect(TypeBuilder<Animator>& t);

private:
    struct LayerState {
        int current = 0;
        float time = 0.f; // normalised
        int next = -1;
        float nextTime = 0.f;                 // normalised
        float fade = 0.f, fadeDuration = 0.f; // seconds
    };
    struct Value {
        float number = 0.f;
        bool flag = false;
    };
    bool Ready() const { return controller && !_layers.empty(); }
    int Parameter(const std::string& p_name, AnimatorParameterType p_type,
                  bool p_anyFlag = false) const;
    float StateLength(int p_layer, int p_state) const;
    float StateSpeed(int p_layer, int p_state) const;
    bool StateLoops(int p_layer, int p_state) const;
    bool ConditionsHold(const AnimatorController::Layer::Transition& p_transition) const;
    void Begin(int p_layer, int p_state, float p_seconds, float p_offset);
    void ResolveLayer(const std::string& p_state, int p_layer, int& p_outLayer,
                      int& p_outState) const;
    AnimatorStateInfo Info(int p_layer, int p_state, float p_time) const;
    void Write();

    std::vector<LayerState> _layers;
    std::vector<Value> _values;
    AnimationBinder _binder;
    mutable std::vector<std::string> _warned;
};

} // namespace Engine

ENGINE_REGISTER_ENUM(Engine::AnimatorUpdateMode, {"Normal", Engine::AnimatorUpdateMode::Normal},
                     {"UnscaledTime", Engine::AnimatorUpdateMode::UnscaledTime})
