#pragma once
// Access to the one scene component of a kind: the stored instance while it lives, else the single
// one found in the loaded scenes, else a fresh one on a new object that survives scene loads.
// Duplicates are an error: all of them are destroyed and replaced by a fresh instance.
#include <string>

#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace Tavvik {

namespace Detail {
// The type's name as content files spell it ("CryptoSystem"), without its namespace.
std::string SingletonTypeName(const std::type_info& p_type);
} // namespace Detail

template <class T> class Singleton : public Engine::Component {
public:
    static T* Instance() {
        if (T* live = _instance.Get())
            return live;
        auto found = Engine::FindObjectsOfType<T>();
        const std::string name = Detail::SingletonTypeName(typeid(T));
        if (found.size() == 1) {
            _instance.Reset(found.front());
            found.front()->gameObject()->name = name;
            return found.front();
        }
        if (found.size() > 1) {
            Engine::Log::Error(
                "Class " + name +
                " exists multiple times in violation of singleton pattern. Destroying all copies");
            for (T* copy : found)
                Engine::Destroy(copy->gameObject());
        }
        Engine::GameObject* object = Engine::GameObject::Create(name);
        T* created = object->AddComponent<T>();
        _instance.Reset(created);
        Engine::DontDestroyOnLoad(object);
        return created;
    }

    static void SetInstance(T* p_instance) { _instance.Reset(p_instance); }

private:
    static inline Engine::Ref<T> _instance;
};

} // namespace Tavvik
