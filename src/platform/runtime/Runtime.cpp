/*
 * Drives the game frame by frame and carries objects from creation through their callbacks to
 * their freeing. Object pointers stay usable across callbacks because dying happens in stages: a
 * destroy is queued, the flush runs OnDisable and OnDestroy and ends the life, and CollectGarbage
 * frees the memory last. Frame loops walk a flat list of components by index, so a destroyed entry
 * becomes nullptr there until collection. Flags on each component keep Awake, OnEnable, Start and
 * OnDisable from running twice or out of turn. A scene load reuses the same destroy path, then
 * hands over to the installed builder.
 */
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "platform/runtime/FatalError.h"
#include "platform/runtime/Log.h"

namespace Engine {

namespace {
Runtime* g_runtime = nullptr;
// Destroyed objects wait here until the end of the frame so no loop walks freed memory.
std::vector<std::unique_ptr<Object>> g_graveyard;
} // namespace

Runtime::Runtime() {
    assert(!g_runtime && "only one runtime at a time");
    g_runtime = this;
}

Runtime::~Runtime() {
    // OnDestroy callbacks may reach the runtime through Get(), so g_runtime stays set until the
    // objects are gone.
    Clear();
    g_graveyard.clear();
    if (g_runtime == this)
        g_runtime = nullptr;
}

Runtime& Runtime::Get() {
    if (!g_runtime)
        throw std::logic_error("no Engine::Runtime exists");
    return *g_runtime;
}

bool Runtime::Exists() {
    return g_runtime != nullptr;
}

void Runtime::AddSystem(RuntimeSystem* p_system) {
    if (std::find(_systems.begin(), _systems.end(), p_system) != _systems.end())
        return;
    // After every system of its place or an earlier one: equal places keep the order they joined.
    auto at = std::upper_bound(
        _systems.begin(), _systems.end(), p_system,
        [](const RuntimeSystem* a, const RuntimeSystem* b) { return a->order() < b->order(); });
    // The list must stay sorted by order() for the search to hold: with Input (1) and Drawing (5)
    // present, Physics (4) goes between them.
    _systems.insert(at, p_system);
}

void Runtime::RemoveSystem(RuntimeSystem* p_system) {
    _systems.erase(std::remove(_systems.begin(), _systems.end(), p_system), _systems.end());
}

// ---- objects and components ------------------------------------------------------------------

GameObject* Runtime::NewObject(const std::string& p_name, Transform* p_parent) {
    std::unique_ptr<GameObject> go(new GameObject());
    go->name = p_name;
    go->_scene = _sceneId;
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = go.get();
    transform->_isTransform = true;
    // A Transform has no callbacks to run: it counts as awake from the start and is not put in the
    // runtime's own _components, so the frame loops do not visit it.
    transform->_awoken = true;
    go->_transform = transform.get();
    go->_components.push_back(std::move(transform));
    GameObject* raw = go.get();
    _objects.push_back(std::move(go));
    if (p_parent)
        raw->_transform->SetParent(p_parent, false);
    return raw;
}

void Runtime::AttachComponent(GameObject* p_object, Component* p_component) {
    p_component->_gameObject = p_object;
    // The object keeps ownership; this list holds plain pointers, and the order of attaching is
    // the order of updating.
    _components.push_back(p_component);
    if (!_constructing && !p_object->_destroyQueued && p_object->activeInHierarchy())
        CallAwakeAndEnable(p_component);
}

// May be called again at any time: the flags let through just the callbacks that are still owed.
// Awake comes once, OnEnable on each change to enabled and active, and Start is queued for
// RunStarts.
void Runtime::CallAwakeAndEnable(Component* c) {
    if (c->_isTransform || !c->IsAlive())
        return;
    if (!c->_awoken) {
        c->_awoken = true;
        c->Awake();
    }
    // Awake may have destroyed its own component.
    if (!c->IsAlive() || c->_destroyQueued)
        return;
    if (c->_enabled && !c->_onEnableCalled && c->_gameObject->activeInHierarchy()) {
        // Set before the callback, so a nested call from inside OnEnable does not enter it again.
        c->_onEnableCalled = true;
        c->OnEnable();
        if (!c->_started && !c->_startQueued) {
            c->_startQueued = true;
            _startQueue.push_back(c);
        }
    }
}

// Pairs each OnDisable with an earlier OnEnable; a component that was not enabled gets nothing.
void Runtime::CallDisable(Component* c) {
    if (c->_onEnableCalled) {
        c->_onEnableCalled = false;
        c->OnDisable();
    }
}

// Walks parents before children. A child whose own flag is off ends the walk there, since its
// branch was inactive before and stays so.
void Runtime::ActivateTree(GameObject* p_object, bool p_becameActive) {
    if (!p_object->_activeSelf)
        return;
    // Copies: callbacks may add components or children.
    std::vector<Component*> comps;
    for (auto& c : p_object->_components)
        comps.push_back(c.get());
    std::weak_ptr<void> life = p_object->LifeToken();
    for (Component* c : comps) {
        // A callback may have destroyed this object, and the rest of its components with it.
        if (life.expired())
            return;
        if (p_becameActive) {
            CallAwakeAndEnable(c);
        } else {
            CallDisable(c);
            // Deactivating an object ends its routines; switching off a single component through
            // OnEnabledChanged leaves them running.
            StopRoutines(c);
        }
    }
    std::vector<Transform*> kids = p_object->_transform->children();
    for (Transform* k : kids)
        if (!life.expired() && k->IsAlive())
            ActivateTree(k->gameObject(), p_becameActive);
}

// p_wasActive is the state in the hierarchy before the change. Toggling a child under an inactive
// parent gives false before and after, so no callback runs.
void Runtime::OnActiveChanged(GameObject* p_object, bool p_wasActive) {
    if (_constructing)
        return;
    bool now = p_object->activeInHierarchy();
    if (now == p_wasActive)
        return;
    // The object's own flag may be the one that changed: walk it as if it were set.
    bool saved = p_object->_activeSelf;
    // Without this, switching an object off would stop ActivateTree at its first test and no
    // OnDisable would run.
    p_object->_activeSelf = true;
    ActivateTree(p_object, now);
    if (p_object->IsAlive())
        p_object->_activeSelf = saved;
}

void Runtime::OnEnabledChanged(Component* p_component) {
    if (_constructing)
        return;
    if (p_component->_enabled && p_component->_gameObject->activeInHierarchy())
        CallAwakeAndEnable(p_component);
    else
        CallDisable(p_component);
}

void Runtime::Activate(GameObject* p_root) {
    // An inactive root gets no callbacks here; its Awake waits until OnActiveChanged sees it
    // become active.
    if (p_root->activeInHierarchy()) {
        bool saved = p_root->_activeSelf;
        ActivateTree(p_root, true);
        (void)saved;
    }
}

void Runtime::DontDestroyOnLoad(GameObject* p_object) {
    Transform* root = p_object->transform()->root();
    // DoSceneLoad destroys roots whose scene is 0 or more, so -1 on the root keeps the whole tree
    // through loads.
    root->gameObject()->_scene = -1;
}

// ---- destruction ------------------------------------------------------------------------------

void Runtime::Destroy(Object* p_object, float p_delay) {
    if (!p_object || !p_object->IsAlive())
        return;
    if (auto* go = dynamic_cast<GameObject*>(p_object)) {
        // With a delay the flag stays off, so the object lives on normally until it is due.
        if (p_delay <= 0)
            go->_destroyQueued = true;
    } else if (auto* c = dynamic_cast<Component*>(p_object)) {
        if (c->_isTransform) {
            Log::Error("a Transform cannot be destroyed; destroy its GameObject instead");
            return;
        }
        if (p_delay <= 0)
            c->_destroyQueued = true;
    }
    // The life token tells the flush whether the pointer still stands for a living object.
    // Time::time moves only at the start of a frame, so a destroy without delay is due in the same
    // frame's flush.
    _pendingDestroys.push_back(
        {p_object, p_object->LifeToken(), Time::time + std::max(0.f, p_delay)});
}

// The callbacks run before this returns, but the memory stays until CollectGarbage, so a component
// may destroy itself from its own method.
void Runtime::DestroyImmediate(Object* p_object) {
    if (!p_object || !p_object->IsAlive())
        return;
    if (auto* go = dynamic_cast<GameObject*>(p_object))
        DestroyObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(p_object))
        DestroyComponentNow(c);
}

void Runtime::DestroyComponentNow(Component* c) {
    if (!c->IsAlive() || c->_isTransform)
        return;
    CallDisable(c);
    // OnDestroy goes only to components that had Awake.
    if (c->_awoken)
        c->OnDestroy();
    if (!c->IsAlive())
        return;
    // Erasing would shift the later entries under a frame loop that walks by index, and one would
    // miss its turn.
    std::replace(_components.begin(), _components.end(), c, static_cast<Component*>(nullptr));
    _garbage = true;
    c->EndLife();
    auto& list = c->_gameObject->_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            g_graveyard.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

// Works in passes over the whole tree: every OnDisable, then the OnDestroy calls, then the end of
// life. A callback can thus still reach the other objects of the tree.
void Runtime::DestroyObjectNow(GameObject* p_object) {
    if (!p_object->IsAlive())
        return;
    std::vector<GameObject*> tree;
    // Parents come before children: root R with children A and B, where A has child C, gives R, A,
    // C, B.
    std::vector<GameObject*> stack{p_object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        g->_destroyQueued = true;
        // The children go on in reverse, so the first child comes off first.
        const std::size_t first = stack.size();
        for (Transform* kid : g->_transform->children())
            stack.push_back(kid->gameObject());
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
    }
    for (GameObject* g : tree)
        for (auto& c : g->_components)
            CallDisable(c.get());
    for (GameObject* g : tree)
        // By index: an OnDestroy may add components to its object.
        for (size_t i = 0; i < g->_components.size(); ++i) { // NOLINT(modernize-loop-convert)
            Component* c = g->_components[i].get();
            if (c->_awoken && !c->_isTransform && c->IsAlive())
                c->OnDestroy();
        }
    // Only the top is cut loose; links inside the tree stay as they are until the memory is freed.
    p_object->_transform->DetachFromParent();
    for (GameObject* g : tree) {
        for (auto& c : g->_components) {
            c->EndLife();
            c->_destroyQueued = true;
        }
        g->EndLife();
    }
    for (Component*& c : _components)
        if (c && !c->IsAlive())
            c = nullptr;
    _garbage = true;
}

void Runtime::FlushDestroys() {
    // OnDestroy may destroy more; a few rounds settle it.
    for (int round = 0; round < 16 && !_pendingDestroys.empty(); ++round) {
        std::vector<PendingDestroy> due, later;
        for (auto& p : _pendingDestroys)
            (p.due <= Time::time ? due : later).push_back(p);
        // Put back before any callback runs, so that a Destroy made in OnDestroy joins this list
        // and is seen in the next round.
        _pendingDestroys = std::move(later);
        if (due.empty())
            break;
        for (auto& p : due) {
            // Asked for twice, or already gone along with its parent.
            if (p.life.expired())
                continue;
            if (auto* go = dynamic_cast<GameObject*>(p.object))
                DestroyObjectNow(go);
            else if (auto* c = dynamic_cast<Component*>(p.object))
                DestroyComponentNow(c);
        }
    }
}

void Runtime::CollectGarbage() {
    if (!_garbage) {
        g_graveyard.clear();
        return;
    }
    _garbage = false;
    // Closing the gaps moves indexes, so it waits for the end of the frame or of an immediate
    // load.
    _components.erase(std::remove(_components.begin(), _components.end(), nullptr),
                      _components.end());
    // The test reads the components themselves, so it must run before the graveyard is emptied.
    _startQueue.erase(std::remove_if(_startQueue.begin(), _startQueue.end(),
                                     [](Component* c) { return !c->IsAlive(); }),
                      _startQueue.end());
    // Stable, because objects() promises creation order.
    auto dead =
        std::stable_partition(_objects.begin(), _objects.end(),
                              [](const std::unique_ptr<GameObject>& o) { return o->IsAlive(); });
    for (auto it = dead; it != _objects.end(); ++it)
        g_graveyard.push_back(std::move(*it));
    _objects.erase(dead, _objects.end());
    g_graveyard.clear();
}

void Runtime::Clear() {
    // Searches afresh after each root, since OnDestroy may create or destroy objects and change
    // the list. Roots kept by DontDestroyOnLoad go too.
    for (;;) {
        GameObject* root = nullptr;
        for (auto& o : _objects)
            if (o->IsAlive() && !o->_transform->parent()) {
                root = o.get();
                break;
            }
        if (!root)
            break;
        DestroyObjectNow(root);
    }
    _pendingDestroys.clear();
    _timers.clear();
    for (auto& r : _routines)
        if (r.root)
            r.root.destroy();
    _routines.clear();
    _startQueue.clear();
    _pendingScene.clear();
    _fixedAccumulator = 0;
    _garbage = true;
    CollectGarbage();
}

// ---- the frame --------------------------------------------------------------------------------

void Runtime::Frame(float p_unscaledDelta) {
    float udt = std::max(0.f, p_unscaledDelta);
    Time::unscaledDeltaTime = udt;
    Time::unscaledTime += udt;
    Time::realtimeSinceStartup += udt;
    // The cap comes before the scale: with a cap of 0.1 and a scale of 2, a frame of 0.5 s gives
    // 0.2 s of game time, while the unscaled clocks move on by the full 0.5.
    float dt = std::min(udt, Time::maximumDeltaTime) * Time::timeScale;
    Time::deltaTime = dt;
    Time::time += dt;
    // Moves a fifth of the way to the new value each frame: from 0.020 with a step of 0.030 it
    // becomes 0.022. The first frame has nothing to smooth from.
    Time::smoothDeltaTime =
        Time::frameCount == 0 ? dt : Time::smoothDeltaTime + (dt - Time::smoothDeltaTime) * 0.2f;
    const float clamped = std::min(udt, Time::maximumDeltaTime);
    Time::smoothUnscaledDeltaTime =
        Time::frameCount == 0
            ? clamped
            : Time::smoothUnscaledDeltaTime + (clamped - Time::smoothUnscaledDeltaTime) * 0.2f;
    ++Time::frameCount;

    // Walks a copy, so a system may add or remove systems from its callback.
    for (RuntimeSystem* s : std::vector<RuntimeSystem*>(_systems))
        s->BeginFrame();

    _fixedAccumulator += dt;
    // With steps of 0.02, a frame of 0.05 runs two and carries 0.01 over. The small slack keeps
    // float rounding from putting off a step that is due, and a step of zero would loop forever.
    while (Time::fixedDeltaTime > 0 && _fixedAccumulator >= Time::fixedDeltaTime - 1e-6f) {
        _fixedAccumulator -= Time::fixedDeltaTime;
        Time::inFixedTimeStep = true;
        // FixedUpdate reads the step as its deltaTime; the frame's own value comes back below.
        Time::deltaTime = Time::fixedDeltaTime;
        // The count is taken first, so components added during the walk wait for the next one.
        size_t n = _components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = _components[i];
            if (c && c->_started && c->_onEnableCalled && !c->_destroyQueued)
                c->FixedUpdate();
        }
        for (RuntimeSystem* s : std::vector<RuntimeSystem*>(_systems))
            s->FixedStep(Time::fixedDeltaTime);
        Time::fixedTime += Time::fixedDeltaTime;
        Time::inFixedTimeStep = false;
        Time::deltaTime = dt;
    }

    // Start runs before Update, so a component gets both in one frame. Its first FixedUpdate comes
    // in a later frame, as the fixed steps are already over.
    RunStarts();
    {
        size_t n = _components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = _components[i];
            if (c && c->_started && c->_onEnableCalled && !c->_destroyQueued)
                c->Update();
        }
    }
    RunTimers();
    RunRoutines(false);
    {
        size_t n = _components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = _components[i];
            if (c && c->_started && c->_onEnableCalled && !c->_destroyQueued)
                c->LateUpdate();
        }
    }
    for (RuntimeSystem* s : std::vector<RuntimeSystem*>(_systems))
        s->Render();
    RunRoutines(true);
    FlushDestroys();
    if (!_pendingScene.empty()) {
        // Taken out before the load, so that a LoadScene made while the new scene is built is kept
        // for the next frame.
        std::string name = std::move(_pendingScene);
        _pendingScene.clear();
        if (SceneExists(name))
            DoSceneLoad(name);
        else
            Log::Error("There is no scene \"" + name + "\" to load: staying in " + _sceneName +
                       ".");
    }
    for (RuntimeSystem* s : std::vector<RuntimeSystem*>(_systems))
        s->EndFrame();
    CollectGarbage();
}

void Runtime::Frames(int p_count, float p_delta) {
    for (int i = 0; i < p_count; ++i)
        Frame(p_delta);
}

void Runtime::RunStarts() {
    std::vector<Component*> queue;
    // Components enabled during a Start go into the fresh queue and start next frame.
    queue.swap(_startQueue);
    for (Component* c : queue) {
        if (!c->IsAlive())
            continue;
        // Cleared even when Start is skipped, or a disabled component could not be queued again.
        c->_startQueued = false;
        if (c->_started || c->_destroyQueued)
            continue;
        if (!c->_onEnableCalled)
            continue; // starts when it is next enabled
        c->_started = true;
        c->Start();
    }
}

// ---- scenes and pause -------------------------------------------------------------------------

void Runtime::LoadScene(const std::string& p_name) {
    // The last request in a frame wins.
    _pendingScene = p_name;
}

void Runtime::LoadSceneImmediate(const std::string& p_name) {
    _pendingScene.clear();
    DoSceneLoad(p_name);
    CollectGarbage();
}

void Runtime::DoSceneLoad(const std::string& p_name) {
    _loadingScene = true;
    for (RuntimeSystem* s : std::vector<RuntimeSystem*>(_systems))
        s->BeforeSceneUnload();
    // The roots are gathered first because the callbacks run by DestroyObjectNow may change
    // _objects.
    std::vector<GameObject*> roots;
    for (auto& o : _objects)
        if (o->IsAlive() && !o->_transform->parent() && o->_scene >= 0)
            roots.push_back(o.get());
    for (GameObject* r : roots)
        DestroyObjectNow(r);
    // Delayed destroys of surviving objects stay queued.
    _pendingDestroys.erase(std::remove_if(_pendingDestroys.begin(), _pendingDestroys.end(),
                                          [](const PendingDestroy& p) { return p.life.expired(); }),
                           _pendingDestroys.end());
    for (RuntimeSystem* s : std::vector<RuntimeSystem*>(_systems))
        s->AfterSceneUnload();
    // Raised before building, so that NewObject stamps the new objects with the new id.
    ++_sceneId;
    _sceneName = p_name;
    try {
        if (!sceneBuilder)
            throw std::logic_error("no scene builder installed");
        sceneBuilder(p_name);
    } catch (...) {
        // The old scene is already gone by now; only the loading flag is put back before the error
        // goes on.
        _loadingScene = false;
        throw;
    }
    _loadingScene = false;
    if (onSceneLoaded)
        onSceneLoaded(p_name);
}

void Runtime::SendApplicationPause(bool p_paused) {
    size_t n = _components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        // Start is not required: an enabled component hears of a pause even before its first
        // frame.
        if (c && c->_awoken && c->_onEnableCalled && !c->_destroyQueued)
            c->OnApplicationPause(p_paused);
    }
}

// ---- free functions ---------------------------------------------------------------------------

void Destroy(Object* p_object, float p_delay) {
    Runtime::Get().Destroy(p_object, p_delay);
}
void DestroyImmediate(Object* p_object) {
    Runtime::Get().DestroyImmediate(p_object);
}
void DontDestroyOnLoad(GameObject* p_object) {
    Runtime::Get().DontDestroyOnLoad(p_object);
}

} // namespace Engine
