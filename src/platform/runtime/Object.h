#pragma once
// Every engine object carries a life token; weak handles test false once it is destroyed.
#include <memory>
#include <string>

namespace Engine {

class Object {
public:
    Object() : _life(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // A weak view of this object's life: expired once the object is destroyed.
    std::weak_ptr<void> LifeToken() const { return _life; }
    bool IsAlive() const { return _life != nullptr; }

    std::string name;

protected:
    // Ends this object's life for every Ref held on it; the memory may live a little longer.
    void EndLife() { _life.reset(); }

private:
    std::shared_ptr<char> _life;
};

// A weak handle: tests false once its object is destroyed. Hold these across frames.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p_object) { Reset(p_object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& p_other) {
        Reset(p_other.Get());
    }

    void Reset(T* p_object) {
        if (p_object && static_cast<const Object*>(p_object)->IsAlive()) {
            _ptr = p_object;
            _life = static_cast<const Object*>(p_object)->LifeToken();
        } else {
            _ptr = nullptr;
            _life.reset();
        }
    }
    T* Get() const { return _life.expired() ? nullptr : _ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& p_other) const { return Get() == p_other.Get(); }
    bool operator==(const T* p_other) const { return Get() == p_other; }

private:
    T* _ptr = nullptr;
    std::weak_ptr<void> _life;
};

} // namespace Engine
