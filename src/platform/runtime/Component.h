/*
 * Gives behaviours their hooks and turns calls on member functions into timers the Runtime can
 * store without knowing the class. Invoke and InvokeRepeating make two things from a method
 * pointer: a key of raw bytes to find the timer again, and a bound call to run. CancelInvoke and
 * IsInvoking rebuild the same key from the same method. Access to other components goes through
 * the owning object.
 */
#pragma once
// The base of every behaviour: lifecycle hooks, access to its object, timers and routines.
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/runtime/Coroutine.h"
#include "platform/runtime/Object.h"

namespace Engine {

class GameObject;
class Transform;
class Collider2D;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool p_enabled);
    bool isActiveAndEnabled() const;

    // These templates are defined in GameObject.h, where GameObject is a complete type; code that
    // uses them needs that header.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool p_includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool p_includeInactive = false) const;

    // Lifecycle hooks, called by the runtime; override what the behaviour needs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool p_paused) {}
    virtual void OnTriggerEnter2D(Collider2D& p_other) {}

    // Delayed and repeated calls in game time; they end when this component is destroyed.
    template <class C> void Invoke(void (C::*p_method)(), float p_delay) {
        // A single call has no repeat interval, so -1 is passed in its place.
        AddTimer(Key(p_method), Bind(p_method), p_delay, -1.f);
    }
    template <class C> void InvokeRepeating(void (C::*p_method)(), float p_delay, float p_rate) {
        AddTimer(Key(p_method), Bind(p_method), p_delay, p_rate);
    }
    template <class C> void CancelInvoke(void (C::*p_method)()) {
        MethodKey key = Key(p_method);
        CancelTimers(&key);
    }
    // A null key names no particular method and so stands for all timers of this component.
    void CancelInvoke() { CancelTimers(nullptr); }
    template <class C> bool IsInvoking(void (C::*p_method)()) const {
        MethodKey key = Key(p_method);
        return HasTimer(&key);
    }
    bool IsInvoking() const { return HasTimer(nullptr); }

    // Starts a routine now; it runs until its first wait before this returns.
    Coroutine StartCoroutine(Routine p_routine);
    void StopCoroutine(Coroutine p_routine);
    void StopAllCoroutines();

    using MethodKey = std::array<char, 2 * sizeof(void*)>;

private:
    // GameObject and Runtime may reach the object pointer and the lifecycle flags below, which
    // have no public setters apart from SetEnabled.
    friend class GameObject;
    friend class Runtime;

    template <class C> static MethodKey Key(void (C::*p_method)()) {
        static_assert(sizeof(p_method) <= sizeof(MethodKey));
        // Method pointers can be smaller than the key, so the rest is zeroed to make two keys of
        // one method compare equal. With 8-byte pointers the key holds 16 bytes, and the assertion
        // above rejects a method pointer that would not fit.
        MethodKey key{};
        std::memcpy(key.data(), &p_method, sizeof(p_method));
        return key;
    }
    template <class C> std::function<void()> Bind(void (C::*p_method)()) {
        // The component must really be a C, since this cast is not checked at run time. The call
        // keeps a plain pointer and does not extend the component's life, so it must not run after
        // the component is gone.
        C* self = static_cast<C*>(this);
        return [self, p_method] { (self->*p_method)(); };
    }
    void AddTimer(const MethodKey& p_key, std::function<void()> p_call, float p_delay,
                  float p_rate);
    void CancelTimers(const MethodKey* p_key);
    bool HasTimer(const MethodKey* p_key) const;

    // Null until the component is attached. transform() and isActiveAndEnabled() allow for that;
    // the GetComponent family follows the pointer without a test and needs an attached component.
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _onEnableCalled = false; // between OnEnable and OnDisable
    bool _started = false;
    bool _startQueued = false;
    bool _destroyQueued = false;
    bool _isTransform = false;
};

} // namespace Engine

#include "platform/runtime/Transform.h"
