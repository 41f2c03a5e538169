#pragma once
// The scene and component runtime: owns every object, runs the frame in order, loads scenes.
//
// Frame order: input (systems' BeginFrame); fixed steps of Time::fixedDeltaTime (FixedUpdate, then
// systems' FixedStep: physics and trigger callbacks); Start; Update; timers and routines;
// LateUpdate; drawing (systems' Render); end-of-frame routines; deferred destroys and scene loads;
// systems' EndFrame. Within each of those steps the systems keep the order of SystemOrder.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

namespace Engine {

// Where each system stands in every step of the frame it takes part in, lowest first. The order is
// fixed here, once: systems that install themselves on first use (physics at the first body,
// shakes at the first shake) or when the program asks (the autopilot, the report) step in this
// order whenever they joined.
//   start of the frame:  Recorder (a replay notes the frame's time step), Input (window, script and
//                        replay events), Autopilot (its presses count in the frame it makes them),
//                        Shakes (shaken objects back in place before anything moves them)
//   fixed steps:         Physics (step and trigger callbacks)
//   drawing:             Drawing (every camera into the frame)
//   end of the frame:    Services (device services poll), Report (the run report looks at the
//                        flock once the frame is done)
// A system that names no place steps after all of these, in the order it joined.
enum class SystemOrder : int {
    Recorder,
    Input,
    Autopilot,
    Shakes,
    Physics,
    Drawing,
    Services,
    Report,
    Unplaced,
};

// Services that plug into the frame: input, physics, drawing, audio.
class RuntimeSystem {
public:
    explicit RuntimeSystem(SystemOrder p_order = SystemOrder::Unplaced) : _order(p_order) {}
    virtual ~RuntimeSystem() = default;
    SystemOrder order() const { return _order; }
    virtual void BeginFrame() {}
    virtual void FixedStep(float p_dt) {}
    virtual void Render() {}
    virtual void EndFrame() {}
    // Called before the objects of the old scene are destroyed on a scene load.
    virtual void BeforeSceneUnload() {}
    // Called once they are gone, before the new scene is built: what a system kept of the old
    // scene must not reach into the new one.
    virtual void AfterSceneUnload() {}

private:
    SystemOrder _order;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The one live runtime (created by the app or a test fixture).
    static Runtime& Get();
    static bool Exists();

    // Runs one frame of p_unscaledDelta real seconds.
    void Frame(float p_unscaledDelta);
    // Runs p_count frames of 1/60 s (tests and headless runs).
    void Frames(int p_count, float p_delta = 1.f / 60.f);

    // Joins a system at its place in the order (once; a second add changes nothing).
    void AddSystem(RuntimeSystem* p_system);
    void RemoveSystem(RuntimeSystem* p_system);

    // Scenes by name from content/scenes/NAME.json, replaced at the end of the frame.
    void LoadScene(const std::string& p_name);
    // Loads now (start-up and tests).
    void LoadSceneImmediate(const std::string& p_name);
    const std::string& sceneName() const { return _sceneName; }
    // Goes up with every scene load, the same scene loaded again included.
    int sceneId() const { return _sceneId; }
    bool isLoadingScene() const { return _loadingScene; }
    // Called once a scene has been built (the app uses it for the first-scene set-up).
    std::function<void(const std::string&)> onSceneLoaded;
    // Loads a scene file into the current scene (set by the data layer).
    static inline std::function<void(const std::string&)> sceneBuilder;
    // Whether a scene of that name can be loaded (installed with the scene loader). A load asked
    // during play for a scene that cannot be is refused with one error: the player stays.
    static inline std::function<bool(const std::string&)> sceneExists;
    static bool SceneExists(const std::string& p_name) {
        return !sceneExists || sceneExists(p_name);
    }

    void SendApplicationPause(bool p_paused);

    // Every live object (roots and children), in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
    template <class T> std::vector<T*> FindObjectsOfType(bool p_includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : _objects) {
            if (o->_destroyQueued || (!p_includeInactive && !o->activeInHierarchy()))
                continue;
            for (const auto& c : o->_components)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyQueued)
                    out.push_back(t);
        }
        return out;
    }
    template <class T> T* FindObjectOfType(bool p_includeInactive = false) const {
        auto all = FindObjectsOfType<T>(p_includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    // Destroys every object (tests and shutdown), with OnDisable and OnDestroy, and forgets
    // pending loads and the part-step of fixed time: the next frame starts as a fresh one.
    void Clear();

    // While a template or scene is being built, callbacks wait until Activate(root).
    void BeginConstruction() { ++_constructing; }
    void EndConstruction() { --_constructing; }
    bool constructing() const { return _constructing > 0; }
    // Runs Awake/OnEnable for a freshly built tree (respecting active flags).
    void Activate(GameObject* p_root);

    // Internal entry points used by GameObject/Component/free functions.
    GameObject* NewObject(const std::string& p_name, Transform* p_parent);
    void AttachComponent(GameObject* p_object, Component* p_component);
    void Destroy(Object* p_object, float p_delay);
    void DestroyImmediate(Object* p_object);
    void DontDestroyOnLoad(GameObject* p_object);
    void OnActiveChanged(GameObject* p_object, bool p_wasActive);
    void OnEnabledChanged(Component* p_component);

    // Timers and routines.
    void AddTimer(Component* p_owner, const Component::MethodKey& p_key,
                  std::function<void()> p_call, float p_delay, float p_rate);
    void CancelTimers(const Component* p_owner, const Component::MethodKey* p_key);
    bool HasTimer(const Component* p_owner, const Component::MethodKey* p_key) const;
    Coroutine StartRoutine(Component* p_owner, Routine p_routine);
    void StopRoutine(const Component* p_owner, Coroutine p_id);
    void StopRoutines(const Component* p_owner);

private:
    struct Timer {
        Component* owner;
        std::weak_ptr<void> life;
        Component::MethodKey key;
        std::function<void()> call;
        double due;
        float rate; // < 0: once
        bool cancelled = false;
    };
    struct RoutineEntry {
        Component* owner;
        std::weak_ptr<void> life;
        unsigned long id;
        Routine::Handle root;
        bool stopped = false;
    };
    struct PendingDestroy {
        Object* object;
        std::weak_ptr<void> life;
        double due;
    };

    void CallAwakeAndEnable(Component* p_component);
    void CallDisable(Component* p_component);
    void ActivateTree(GameObject* p_object, bool p_becameActive);
    void RunStarts();
    void RunTimers();
    void RunRoutines(bool p_endOfFrame);
    bool StepRoutine(RoutineEntry& p_entry, bool p_endOfFrame);
    static bool Ready(const WaitState& p_wait, bool p_endOfFrame);
    void FlushDestroys();
    void DestroyObjectNow(GameObject* p_object);
    void DestroyComponentNow(Component* p_component);
    void CollectGarbage();
    void DoSceneLoad(const std::string& p_name);

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components; // update order; nullptr once destroyed
    std::vector<Component*> _startQueue;
    std::vector<Timer> _timers;
    std::vector<RoutineEntry> _routines;
    std::vector<PendingDestroy> _pendingDestroys;
    std::vector<RuntimeSystem*> _systems;
    std::string _sceneName;
    std::string _pendingScene;
    bool _loadingScene = false;
    int _constructing = 0;
    int _sceneId = 1;
    unsigned long _nextRoutineId = 1;
    float _fixedAccumulator = 0;
    bool _garbage = false;
};

// Unity-style free functions over the live runtime.
void Destroy(Object* p_object, float p_delay = 0.f);
void DestroyImmediate(Object* p_object);
void DontDestroyOnLoad(GameObject* p_object);
template <class T> std::vector<T*> FindObjectsOfType(bool p_includeInactive = false) {
    return Runtime::Get().FindObjectsOfType<T>(p_includeInactive);
}
template <class T> T* FindObjectOfType(bool p_includeInactive = false) {
    return Runtime::Get().FindObjectOfType<T>(p_includeInactive);
}

} // namespace Engine
