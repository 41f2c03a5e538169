#pragma once
// "The enabled instances of a kind": cameras, canvases, renderers, event systems, physics bodies
// and colliders each keep one list of themselves while they are enabled. An instance holds an
// Enlisted<T> member, joins the list when it is enabled and leaves it when it is disabled; the
// member leaves by itself when the instance goes, so no list ever holds a dead pointer.
//
//   static InstanceList<Camera>& Cameras() { static InstanceList<Camera> list; return list; }
//   void Camera::OnEnable() { _enlisted.Join(Cameras(), this); }
//   void Camera::OnDisable() { _enlisted.Leave(); }
#include <cassert>
#include <cstddef>
#include <vector>

namespace Engine {

template <class T> class Enlisted;

template <class T> class InstanceList {
public:
    // Kept: the instances stay in the order they joined (drawing order ties, the top-most canvas).
    // Any: a leaver's place goes to the last one, so leaving costs the same however long the
    // list is (physics bodies and colliders, thousands of joins and leaves a run).
    enum class Order { Kept, Any };

    explicit InstanceList(Order p_order = Order::Kept) : _order(p_order) {}
    InstanceList(const InstanceList&) = delete;
    InstanceList& operator=(const InstanceList&) = delete;
    ~InstanceList() {
        // A list that goes first (the end of the program) lets its members go quietly.
        for (Enlisted<T>* slot : _slots)
            slot->_list = nullptr;
    }

    const std::vector<T*>& items() const { return _items; }
    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    T* operator[](std::size_t p_index) const { return _items[p_index]; }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

private:
    friend class Enlisted<T>;
    std::vector<T*> _items;
    std::vector<Enlisted<T>*> _slots; // beside _items: who holds each place
    Order _order;
};

template <class T> class Enlisted {
public:
    Enlisted() = default;
    // A copied component is a new instance: it has joined nothing yet.
    Enlisted(const Enlisted&) {}
    // Assigning copies nothing: each instance keeps its own place, itself included.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    Enlisted& operator=(const Enlisted&) { return *this; }
    ~Enlisted() { Leave(); }

    // Puts p_self in p_list; false when it is in a list already.
    bool Join(InstanceList<T>& p_list, T* p_self) {
        if (_list)
            return false;
        _list = &p_list;
        _index = p_list._items.size();
        p_list._items.push_back(p_self);
        p_list._slots.push_back(this);
        return true;
    }

    // Takes it out of its list; false when it was in none.
    bool Leave() {
        if (!_list)
            return false;
        InstanceList<T>& list = *_list;
        assert(_index < list._slots.size() && list._slots[_index] == this);
        if (list._order == InstanceList<T>::Order::Any) {
            list._items[_index] = list._items.back();
            list._slots[_index] = list._slots.back();
            list._slots[_index]->_index = _index;
            list._items.pop_back();
            list._slots.pop_back();
        } else {
            list._items.erase(list._items.begin() + static_cast<std::ptrdiff_t>(_index));
            list._slots.erase(list._slots.begin() + static_cast<std::ptrdiff_t>(_index));
            for (std::size_t i = _index; i < list._slots.size(); ++i)
                list._slots[i]->_index = i;
        }
        _list = nullptr;
        return true;
    }

    bool joined() const { return _list != nullptr; }
    // Its place in the list while it is in one.
    std::size_t index() const { return _index; }

private:
    friend class InstanceList<T>;
    InstanceList<T>* _list = nullptr;
    std::size_t _index = 0;
};

} // namespace Engine
