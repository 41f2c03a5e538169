#pragma once
// The game's event bus. A component announces what happened by publishing an event; every live
// subscriber with a HandleEvent for exactly that event type is called before Publish returns, the
// latest subscriber first. Subscribers are held weakly through their life token: the bus never
// keeps anything alive, and entries of destroyed components are dropped by the next publication of
// their type. There is no unsubscribe.
//
//   class Coin : public Engine::Component {
//   public:
//       void Awake() override { NotificationSystem::Subscribe(this); }
//       void HandleEvent(const CollectEvent& p_event);   // found by Subscribe, public
//       void HandleEvent(const GameOverEvent& p_event);
//   };
//
// Subscribe registers one entry for each event type of the catalogue (AllEvents in Events.h) that
// the class has a public `void HandleEvent(const E&)` for; subscribing twice registers twice.
#include <concepts>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/Events.h"
#include "platform/runtime/Object.h"

namespace Tavvik {

// Whether T declares a handler for exactly the event type E.
template <class T, class E>
concept HasHandlerFor = requires {
    static_cast<void (T::*)(const E&)>(&T::HandleEvent);
};

namespace BusDetail {
// Whether T has any member named HandleEvent, whatever its access or where it is declared (its own
// class or a base, public or not): name lookup in Probe is ambiguous exactly when T has one.
struct Fallback {
    void HandleEvent();
};
template <class T> struct Probe : T, Fallback {};
template <class T>
concept NoHandleEventName = requires { &Probe<T>::HandleEvent; };
template <class T> constexpr bool NamesHandleEvent() {
    if constexpr (std::is_class_v<T> && !std::is_final_v<T>)
        return !NoHandleEventName<T>;
    else
        return false;
}
// A handler the game can call with E but that is not `void HandleEvent(const E&)` (by value, by
// non-const reference, returning something): the bus would never call it.
template <class T, class E>
concept CallableButNotAHandler =
    requires(T& t, const E& e) { t.HandleEvent(e); } && !HasHandlerFor<T, E>;
} // namespace BusDetail

// One subscription: a weak view of the subscriber and its handler for one event type.
template <class E> class WeakNotificationHandler {
public:
    using Method = void (*)(Engine::Object&, const E&);
    WeakNotificationHandler(Engine::Object* p_subscriber, Method p_method)
        : _weakReference(p_subscriber->LifeToken()), _subscriber(p_subscriber), _method(p_method) {}

    bool Alive() const { return !_weakReference.expired(); }

    // Calls the handler if the subscriber is alive. Nothing of this entry is touched after the
    // call: the handler may subscribe and so move the entry.
    bool Handle(const E& p_message) const {
        if (_weakReference.expired())
            return false;
        Engine::Object* subscriber = _subscriber;
        Method method = _method;
        method(*subscriber, p_message);
        return true;
    }

private:
    std::weak_ptr<void> _weakReference;
    Engine::Object* _subscriber;
    Method _method;
};

class NotificationSystem {
public:
    template <class T>
    requires std::derived_from<T, Engine::Object>
    static void Subscribe(T* p_subscriber) {
        if (!p_subscriber)
            throw std::invalid_argument("subscriber");
        std::lock_guard lock(Lock());
        // A HandleEvent the bus cannot see would silently never be called: one that is private or
        // protected, on a private base, or with the wrong signature stops the build instead.
        static_assert(!BusDetail::NamesHandleEvent<T>() || CountHandlers<T>(AllEvents{}) > 0,
                      "HandleEvent must be a public void HandleEvent(const SomeEvent&) for an event "
                      "of AllEvents (Events.h)");
        static_assert(CountMisdeclared<T>(AllEvents{}) == 0,
                      "HandleEvent must take its event as const SomeEvent& and return void");
        SubscribeAll<T>(p_subscriber, AllEvents{});
    }

    template <class E>
    requires(!std::is_pointer_v<E>) static void Publish(const E& p_message) {
        static_assert(IsCatalogueEvent<E>(AllEvents{}),
                      "only events of AllEvents (Events.h) can be published");
        std::lock_guard lock(Lock());
        HandlerList<E>* list = Find<E>();
        if (!list)
            return;
        WalkGuard walk(list->walks);
        auto& entries = list->entries;
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (entries[i].Handle(p_message))
                continue;
            // Only the outermost walk drops entries: a nested one must not shift an outer index.
            if (list->walks == 1)
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    template <class E> static void Publish(const E* p_message) {
        if (!p_message)
            throw std::invalid_argument("message");
        Publish(*p_message);
    }

    // Entries registered for E, dead ones included (they go at the next publication of E).
    template <class E> static std::size_t HandlerCount() {
        std::lock_guard lock(Lock());
        HandlerList<E>* list = Find<E>();
        return list ? list->entries.size() : 0;
    }

private:
    struct ListBase {
        virtual ~ListBase() = default;
        int walks = 0; // deliveries of this type in progress (nested ones count)
    };
    template <class E> struct HandlerList final : ListBase {
        std::vector<WeakNotificationHandler<E>> entries;
    };
    struct WalkGuard {
        explicit WalkGuard(int& p_walks) : walks(p_walks) { ++walks; }
        ~WalkGuard() { --walks; }
        int& walks;
    };

    static std::recursive_mutex& Lock();
    static std::unordered_map<std::type_index, std::unique_ptr<ListBase>>& Handlers();

    // A list, once made, lives for the whole process, so its address is cached per type.
    template <class E> static HandlerList<E>*& Cached() {
        static HandlerList<E>* list = nullptr;
        return list;
    }
    template <class E> static HandlerList<E>* Find() {
        HandlerList<E>*& cached = Cached<E>();
        if (!cached) {
            auto& map = Handlers();
            auto it = map.find(std::type_index(typeid(E)));
            if (it != map.end())
                cached = static_cast<HandlerList<E>*>(it->second.get());
        }
        return cached;
    }
    template <class E> static HandlerList<E>& FindOrCreate() {
        if (HandlerList<E>* list = Find<E>())
            return *list;
        auto owned = std::make_unique<HandlerList<E>>();
        HandlerList<E>* list = owned.get();
        Handlers().emplace(std::type_index(typeid(E)), std::move(owned));
        Cached<E>() = list;
        return *list;
    }

    template <class E, class... L> static constexpr bool IsCatalogueEvent(EventList<L...>) {
        return (std::is_same_v<E, L> || ...);
    }
    template <class T, class... E> static constexpr int CountHandlers(EventList<E...>) {
        return (int(HasHandlerFor<T, E>) + ... + 0);
    }
    template <class T, class... E> static constexpr int CountMisdeclared(EventList<E...>) {
        return (int(BusDetail::CallableButNotAHandler<T, E>) + ... + 0);
    }
    template <class T, class... E> static int SubscribeAll(T* p_subscriber, EventList<E...>) {
        return (SubscribeOne<T, E>(p_subscriber) + ... + 0);
    }
    template <class T, class E> static int SubscribeOne(T* p_subscriber) {
        if constexpr (HasHandlerFor<T, E>) {
            auto method = +[](Engine::Object& p_self, const E& p_event) {
                static_cast<T&>(p_self).HandleEvent(p_event);
            };
            FindOrCreate<E>().entries.emplace_back(p_subscriber, method);
            return 1;
        } else {
            return 0;
        }
    }
};

} // namespace Tavvik
